#pragma once

#include <QObject>
#include <QTimer>

#include <memory>

namespace cli {

class Output;

// While one lives, Ctrl-C (SIGINT) and SIGTERM end the loop under way as the program's
// STOP button does (poll = 0) instead of ending the process, so that a recording stops
// the sensor's automatic sending and every line taken is printed. The signal reaches the
// loop through the event loop its waits sleep in. Outside, the signals keep their default.
// On Windows the same holds for Ctrl-C, Ctrl-Break and the console window being closed
// (interrupt_unix.cpp, interrupt_win.cpp).
class StopOnSignal {
public:
    StopOnSignal();
    ~StopOnSignal();
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

    // Whether a signal came.
    bool Caught() const { return caught; }

private:
    std::unique_ptr<QObject> notifier; // watches what the handler signals to the event loop
    bool caught = false;
};

// While one lives, a reader of the output that goes away (a pipe into head that has had
// its lines) ends the loop under way as STOP does, also while no frame comes, so that the
// sensor's automatic sending is stopped at once instead of at the next frame.
class StopWhenReaderGone {
public:
    explicit StopWhenReaderGone(Output& output);
    StopWhenReaderGone(const StopWhenReaderGone&) = delete;
    StopWhenReaderGone& operator=(const StopWhenReaderGone&) = delete;

private:
    QTimer watch;
};

} // namespace cli
