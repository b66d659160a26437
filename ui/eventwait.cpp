#include "eventwait.h"

#include "timer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace ui {

void ProcessSystemEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WaitUntil(const std::function<bool()>& done, double limitSeconds) {
    const double start = Timer();
    if (done()) {
        return true;
    }
    // A limit that is no number would never be reached: the wait would last until the
    // condition came true, if ever. It counts as no time at all.
    if (std::isnan(limitSeconds)) {
        limitSeconds = 0.0;
    }
    // The deadline timer only exists to wake the sleeping event loop in time; its
    // timeout itself does nothing.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    const double limitMs = std::max(0.0, limitSeconds * 1000.0);
    deadline.start(static_cast<int>(std::ceil(std::min(limitMs, 2.0e9))));
    for (;;) {
        if (Timer() - start > limitSeconds) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done()) {
            return true;
        }
        if (!deadline.isActive() && Timer() - start <= limitSeconds) {
            // Timer resolution can let the deadline fire a hair early; re-arm for the rest.
            const double restMs = (limitSeconds - (Timer() - start)) * 1000.0;
            deadline.start(static_cast<int>(std::ceil(std::max(restMs, 0.0))) + 1);
        }
    }
}

void Pause(double seconds) {
    WaitUntil([] { return false; }, seconds);
}

void SleepWithoutEvents(double seconds) {
    if (seconds > 0) {
        QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
    }
}

} // namespace ui
