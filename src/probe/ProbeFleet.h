#pragma once
// Boots many charge boxes at their back offices, a few at a time, on the
// event loop of the thread it lives in: no thread per probe. Each request
// runs as a probe of its own, with its own time limit, so a slow back office
// holds up nobody but the probes waiting for a free place.

#include "probe/BackOfficeProbe.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <set>
#include <vector>

class TProbeFleet : public QObject {
    Q_OBJECT
public:
    // At most `jobs` probes are under way at once (at least one).
    TProbeFleet(std::vector<TProbeRequest> requests, int jobs, QObject* parent = nullptr);
    ~TProbeFleet() override;

    // Starts the first probes; Progress follows each outcome, Finished the
    // last connection's close, from the event loop.
    void Start();

    // Starts no more probes; those under way get `graceMs` to reach their
    // outcome and close, after which they are dropped. Finished follows.
    void Stop(int graceMs);

    const std::vector<TProbeResult>& Results() const { return FResults; }
    // When each probe reached its outcome, by this computer's clock; invalid
    // for a request that was stopped before it had one.
    const std::vector<QDateTime>& Times() const { return FTimes; }
    // The largest number of probes that were under way at once.
    int PeakRunning() const { return FPeakRunning; }

signals:
    void Progress(int done, int total);
    void Finished();

private:
    void StartNext();
    void OutcomeKnown(size_t index, TBackOfficeProbe* probe);
    void Closed(TBackOfficeProbe* probe);
    void Abandon();
    void FinishWhenDone();

    std::vector<TProbeRequest> FRequests;
    std::vector<TProbeResult> FResults;
    std::vector<QDateTime> FTimes;
    int FJobs = 1;
    size_t FNext = 0;
    int FRunning = 0; // probes whose outcome is not known yet
    int FOpen = 0; // probes whose connection is not closed yet
    int FPeakRunning = 0;
    int FDone = 0;
    bool FStopping = false;
    bool FFinished = false;
    std::set<TBackOfficeProbe*> FLive; // probes whose connection is not closed yet
};

// How long probes under way may take to end once a fleet is stopped.
constexpr int kStopGraceMs = 1500;

// Runs every request to its end in an event loop of its own (a
// QCoreApplication must exist); `progress` is told of each end. `stop` is
// asked every tenth of a second (a caller may show the time passing there);
// once it says yes, the fleet stops (see
// TProbeFleet::Stop) and the requests not probed have invalid times.
std::vector<TProbeResult> RunProbeFleet(std::vector<TProbeRequest> requests, int jobs,
                                        const std::function<void(int done, int total)>& progress = {},
                                        std::vector<QDateTime>* times = nullptr,
                                        const std::function<bool()>& stop = {});
