#pragma once

// An alarm that wakes the sleeping event loop at a moment of Timer(), to within the
// system's timer slack (tens of microseconds). Qt's timers count whole milliseconds and
// the event loop rounds its sleep up to the next one, which would stretch the live loop's
// 10 ms pause by half a millisecond on average; on Linux the alarm is a timerfd that the
// event loop watches like a socket, elsewhere a precise Qt timer.

#include <QObject>
#include <QTimer>

class QSocketNotifier;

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

    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    QTimer fallback;     // where there is no timerfd
    double target = 0.0; // the moment armed for
};

} // namespace ui
