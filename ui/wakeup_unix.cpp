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
    alarm = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (alarm >= 0) {
        auto* socketNotifier =
            new QSocketNotifier(static_cast<qintptr>(alarm), QSocketNotifier::Read, this);
        connect(socketNotifier, &QSocketNotifier::activated, this, [this] { Fired(); });
        notifier = socketNotifier;
    }
#endif
}

Wakeup::~Wakeup() {
    delete notifier;
#if defined(__linux__)
    if (alarm >= 0) {
        ::close(static_cast<int>(alarm));
    }
#endif
}

void Wakeup::At(double at) {
    target = at;
    // A wait of years is as good as for ever; the cap keeps the arithmetic whole.
    const double delay = std::clamp(at - Timer(), 0.0, 1.0e9);
#if defined(__linux__)
    if (alarm >= 0) {
        // A zero time would disarm the timer: the shortest real alarm is 1 ns.
        const auto ns = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(delay * 1e9)));
        itimerspec expiry{};
        expiry.it_value.tv_sec = static_cast<time_t>(ns / 1000000000);
        expiry.it_value.tv_nsec = static_cast<long>(ns % 1000000000);
        ::timerfd_settime(static_cast<int>(alarm), 0, &expiry, nullptr);
        return;
    }
#endif
    fallback.start(static_cast<int>(std::ceil(std::min(delay * 1000.0, 2.0e9))));
}

void Wakeup::Fired() {
#if defined(__linux__)
    if (alarm >= 0) {
        // Reading takes the expiry, so the descriptor stops waking the loop.
        uint64_t expirations = 0;
        [[maybe_unused]] const ssize_t n =
            ::read(static_cast<int>(alarm), &expirations, sizeof expirations);
        return;
    }
#endif
    // Timer resolution can let the Qt timer fire a hair early: the rest is waited for.
    if (Timer() < target) {
        At(target);
    }
}

} // namespace ui
