#pragma once

#include <QSocketNotifier>

#include <memory>

namespace cli {

// While one lives, Ctrl-C (SIGINT) and SIGTERM end the loop under way as the program's
// STOP button does (poll = 0) instead of ending the process, so that a recording stops
// the sensor's automatic sending and every line taken is printed. The signal reaches the
// loop through the event loop its waits sleep in. Outside, the signals keep their default.
class StopOnSignal {
public:
    StopOnSignal();
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // Whether a signal came.
    bool Caught() const { return caught; }

private:
    std::unique_ptr<QSocketNotifier> notifier;
    bool caught = false;
};

} // namespace cli
