/*
 * Turns a Linux timerfd into a one-shot Qt signal. StartNs arms the descriptor, the event loop's
 * notifier sees it become readable, and OnFired reads the expiry before emitting Timeout. If the
 * descriptor cannot be created, fd_ stays negative and starting or stopping does nothing.
 */
#include "sim/nanotimer.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

namespace sim {

NanoTimer::NanoTimer(QObject* parent) : QObject(parent) {
    fd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &NanoTimer::OnFired);
    }
}

NanoTimer::~NanoTimer() {
    delete notifier_;
    if (fd_ >= 0)
        ::close(fd_);
}

void NanoTimer::StartNs(qint64 delayNs) {
    if (fd_ < 0)
        return;
    // A zero it_value would disarm the timer; the shortest real shot is 1 ns.
    const qint64 ns = delayNs > 0 ? delayNs : 1;
    itimerspec shot{};
    shot.it_value.tv_sec = time_t(ns / 1000000000);
    shot.it_value.tv_nsec = long(ns % 1000000000);
    ::timerfd_settime(fd_, 0, &shot, nullptr);
    active_ = true;
}

void NanoTimer::Stop() {
    if (fd_ < 0)
        return;
    itimerspec disarmed{};
    ::timerfd_settime(fd_, 0, &disarmed, nullptr);
    uint64_t expirations = 0;
    // TFD_NONBLOCK lets this return at once when no expiry is waiting.
    [[maybe_unused]] const ssize_t n = ::read(fd_, &expirations, sizeof expirations);
    active_ = false;
}

void NanoTimer::OnFired() {
    uint64_t expirations = 0;
    if (::read(fd_, &expirations, sizeof expirations) != sizeof expirations)
        return; // stopped or restarted after it fired
    // Cleared before the signal, so a slot that calls StartNs leaves the timer active.
    active_ = false;
    emit Timeout();
}

} // namespace sim
