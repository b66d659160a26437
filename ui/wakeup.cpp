#include "wakeup.h"

#include "timer.h"

#include <QSocketNotifier>

#include <cmath>
#include <cstdint>

#if defined(__linux__)
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace ui {

Wakeup::Wakeup() {
    fallback.setSingleShot(true);
    fallback.setTimerType(Qt::PreciseTimer);
    connect(&fallback, &QTimer::timeout, this, [this] { Fired(); });
#if defined(__linux__)
    fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd >= 0) {
        notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { Fired(); });
    }
#endif
}

Wakeup::~Wakeup() {
    delete notifier;
#if defined(__linux__)
    if (fd >= 0) {
        ::close(fd);
    }
#endif
}

void Wakeup::At(double at) {
    target = at;
    // A wait of years is as good as for ever; the cap keeps the arithmetic whole.
    const double delay = std::clamp(at - Timer(), 0.0, 1.0e9);
#if defined(__linux__)
    if (fd >= 0) {
        // A zero time would disarm the timer: the shortest real alarm is 1 ns.
        const auto ns = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(delay * 1e9)));
        itimerspec alarm{};
        alarm.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        alarm.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        ::timerfd_settime(fd, 0, &alarm, nullptr);
        return;
    }
#endif
    fallback.start(static_cast<int>(std::ceil(std::min(delay * 1000.0, 2.0e9))));
}

void Wakeup::Fired() {
#if defined(__linux__)
    if (fd >= 0) {
        // Reading takes the expiry, so the descriptor stops waking the loop.
        uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &expirations, sizeof expirations);
        return;
    }
#endif
    // Timer resolution can let the Qt timer fire a hair early: the rest is waited for.
    if (Timer() < target) {
        At(target);
    }
}

} // namespace ui
