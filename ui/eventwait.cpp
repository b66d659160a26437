#include "eventwait.h"

#include "timer.h"
#include "wakeup.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <cmath>
#include <utility>

namespace ui {

namespace {

double pauseEndsAt = 0.0;
std::function<void()> pauseStartHook;

} // namespace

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
    // The alarm only wakes the sleeping event loop in time; it does nothing itself.
    Wakeup deadline;
    deadline.At(start + limitSeconds);
    for (;;) {
        if (Timer() - start > limitSeconds) {
            return done();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        if (done()) {
            return true;
        }
    }
}

void Pause(double seconds) {
    // Paints held back from the end of the pause before come first, while the whole pause
    // lies ahead; a pause inside a callback of another restores the outer one's end.
    const double outer = pauseEndsAt;
    pauseEndsAt = Timer() + (seconds > 0 ? seconds : 0.0);
    if (pauseStartHook) {
        pauseStartHook();
    }
    WaitUntil([] { return false; }, pauseEndsAt - Timer());
    pauseEndsAt = outer;
}

double PauseEnds() {
    return pauseEndsAt;
}

void OnPauseStart(std::function<void()> hook) {
    pauseStartHook = std::move(hook);
}

void SleepWithoutEvents(double seconds) {
    if (seconds > 0) {
        QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
    }
}

} // namespace ui
