#pragma once
// Marks the moment a start-up benchmark program is "shown and idle": once the
// watched window has painted itself, a zero-time timer is queued; it runs
// when the event loop has handled everything queued before it. Then the
// program prints the monotonic clock (nanoseconds) on stdout and quits, so
// that the driver can subtract the moment it started the process. Under
// callgrind, the counts up to that moment are dumped as a part of their own.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <valgrind/callgrind.h>

#include <chrono>
#include <cstdio>

class TStartupProbe : public QObject {
public:
    explicit TStartupProbe(QWidget* window)
        : QObject(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !FQueued) {
            FQueued = true;
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("idle_ns %lld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
                std::fflush(stdout);
                CALLGRIND_DUMP_STATS_AT("shown and idle");
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool FQueued = false;
};
