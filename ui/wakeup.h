#pragma once

// An alarm that wakes the sleeping event loop at a moment of Timer(), to within the
// system's timer slack (tens of microseconds). Qt's timers count whole milliseconds and
// the event loop rounds its sleep up to the next one, which would stretch the live loop's
// 10 ms pause by half a millisecond on average. On Linux the alarm is a timerfd that the
// event loop watches like a socket; on Windows a high-resolution waitable timer whose
// expiry wakes the event loop from within its wait (its timers otherwise follow the
// system's tick of 15.6 ms); where neither can be had, a precise Qt timer. The system's part is in
// wakeup_unix.cpp and wakeup_win.cpp.

#include <QObject>
#include <QTimer>

#include <cstdint>

namespace ui {

class Wakeup final : public QObject {
public:
    Wakeup();
    ~Wakeup() override;
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    // Wakes the event loop when Timer() reaches `at` (at once when it has passed).
    // Arming again replaces the earlier moment.
    void At(double at);

private:
    void Fired();

    intptr_t alarm = -1;          // the system's timer: a timerfd, a waitable timer's HANDLE
    QObject* notifier = nullptr; // Linux: what wakes the event loop when the alarm goes off
    QTimer fallback;             // where the system gives no such timer
    double target = 0.0;         // the moment armed for
    [[maybe_unused]] bool fineTick = false; // Windows: the system's tick made finer for it
};

} // namespace ui
