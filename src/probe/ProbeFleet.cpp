#include "probe/ProbeFleet.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>

TProbeFleet::TProbeFleet(std::vector<TProbeRequest> requests, int jobs, QObject* parent)
    : QObject(parent)
    , FRequests(std::move(requests))
    , FResults(FRequests.size())
    , FTimes(FRequests.size())
    , FJobs(std::max(1, jobs))
{
}

TProbeFleet::~TProbeFleet() = default;

void TProbeFleet::Start()
{
    if (FRequests.empty()) {
        QTimer::singleShot(0, this, &TProbeFleet::Finished);
        return;
    }
    StartNext();
}

void TProbeFleet::StartNext()
{
    // Connections still closing count as well, up to as many again, so that
    // a server slow to close cannot pile up sockets.
    while (FRunning < FJobs && FOpen < 2 * FJobs && FNext < FRequests.size()) {
        const size_t index = FNext++;
        auto* probe = new TBackOfficeProbe(std::move(FRequests[index]), this);
        // The request is the probe's now; only its place is kept.
        FRequests[index] = TProbeRequest();
        connect(probe, &TBackOfficeProbe::OutcomeKnown, this, [this, index, probe] { OutcomeKnown(index, probe); });
        connect(probe, &TBackOfficeProbe::Finished, this, [this, probe] { Closed(probe); });
        ++FRunning;
        ++FOpen;
        FPeakRunning = std::max(FPeakRunning, FRunning);
        probe->Start();
    }
}

void TProbeFleet::OutcomeKnown(size_t index, TBackOfficeProbe* probe)
{
    FResults[index] = probe->Result();
    FTimes[index] = QDateTime::currentDateTimeUtc();
    // Its place is free once the outcome is known: the polite close that
    // follows waits on the server, not on this probe.
    --FRunning;
    ++FDone;
    emit Progress(FDone, int(FResults.size()));
    StartNext();
}

void TProbeFleet::Closed(TBackOfficeProbe* probe)
{
    // Deleted later: its socket is still in the middle of telling its end.
    probe->deleteLater();
    --FOpen;
    if (size_t(FDone) == FResults.size() && FOpen == 0) {
        emit Finished();
        return;
    }
    StartNext();
}

std::vector<TProbeResult> RunProbeFleet(std::vector<TProbeRequest> requests, int jobs,
                                        const std::function<void(int done, int total)>& progress,
                                        std::vector<QDateTime>* times)
{
    TProbeFleet fleet(std::move(requests), jobs);
    QEventLoop loop;
    if (progress)
        QObject::connect(&fleet, &TProbeFleet::Progress, &loop, progress);
    QObject::connect(&fleet, &TProbeFleet::Finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    fleet.Start();
    loop.exec();
    if (times != nullptr)
        *times = fleet.Times();
    return fleet.Results();
}
