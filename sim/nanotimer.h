#pragma once

#include <QObject>

class QSocketNotifier;

namespace sim {

// A single-shot timer with sub-millisecond resolution (a Linux timerfd watched by the
// event loop). Qt's timers count whole milliseconds, which would stretch a 3.125 ms
// frame at 115200 baud to 4 ms; pacing a line needs finer steps.
class NanoTimer : public QObject {
    Q_OBJECT
public:
    explicit NanoTimer(QObject* parent = nullptr);
    ~NanoTimer() override;

    // Fires once after delayNs (0 or less: as soon as the event loop runs). Restarting
    // replaces a pending shot.
    void StartNs(qint64 delayNs);
    void Stop();
    bool IsActive() const { return active_; }

signals:
    void Timeout();

private:
    void OnFired();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};

} // namespace sim
