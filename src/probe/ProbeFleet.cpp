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
        QTimer::singleShot(0, this, &TProbeFleet::FinishWhenDone);
        return;
    }
    StartNext();
}

void TProbeFleet::StartNext()
{
    // Connections still closing count as well, up to as many again, so that
    // a server slow to close cannot pile up sockets.
    while (!FStopping && FRunning < FJobs && FOpen < 2 * FJobs && FNext < FRequests.size()) {
        const size_t index = FNext++;
        auto* probe = new TBackOfficeProbe(std::move(FRequests[index]), this);
        // The request is the probe's now; only its place is kept.
        FRequests[index] = TProbeRequest();
        connect(probe, &TBackOfficeProbe::OutcomeKnown, this, [this, index, probe] { OutcomeKnown(index, probe); });
        connect(probe, &TBackOfficeProbe::Finished, this, [this, probe] { Closed(probe); });
        ++FRunning;
        ++FOpen;
        FLive.insert(probe);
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
    FLive.erase(probe);
    --FOpen;
    if ((size_t(FDone) == FResults.size() || FStopping) && FOpen == 0) {
        FinishWhenDone();
        return;
    }
    StartNext();
}

void TProbeFleet::Stop(int graceMs)
{
    if (FStopping)
        return;
    FStopping = true;
    // A probe listening as a unit in commissioning has its outcome already.
    // (A copy: an outcome told may change the set.)
    const std::set<TBackOfficeProbe*> live = FLive;
    for (TBackOfficeProbe* probe : live) {
        if (FLive.count(probe) != 0)
            probe->StopListening();
    }
    if (FOpen == 0) {
        QTimer::singleShot(0, this, &TProbeFleet::FinishWhenDone);
        return;
    }
    QTimer::singleShot(graceMs, this, &TProbeFleet::Abandon);
}

void TProbeFleet::Abandon()
{
    // What has not ended by now is dropped: its connection closes with it.
    for (TBackOfficeProbe* probe : FLive) {
        probe->disconnect(this);
        probe->deleteLater();
    }
    FLive.clear();
    FOpen = 0;
    FRunning = 0;
    FinishWhenDone();
}

void TProbeFleet::FinishWhenDone()
{
    if (FFinished)
        return;
    FFinished = true;
    emit Finished();
}

std::vector<TProbeResult> RunProbeFleet(std::vector<TProbeRequest> requests, int jobs,
                                        const std::function<void(int done, int total)>& progress,
                                        std::vector<QDateTime>* times, const std::function<bool()>& stop)
{
    TProbeFleet fleet(std::move(requests), jobs);
    QEventLoop loop;
    if (progress)
        QObject::connect(&fleet, &TProbeFleet::Progress, &loop, progress);
    QObject::connect(&fleet, &TProbeFleet::Finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer poll;
    if (stop) {
        QObject::connect(&poll, &QTimer::timeout, &fleet, [&fleet, &stop] {
            if (stop())
                fleet.Stop(kStopGraceMs);
        });
        poll.start(100);
    }
    fleet.Start();
    loop.exec();
    if (times != nullptr)
        *times = fleet.Times();
    return fleet.Results();
}
