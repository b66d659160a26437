#include "cli/interrupt.h"

#include "link/linkstate.h"

#include <QWinEventNotifier>

#include <windows.h>

namespace cli {

namespace {

// Set by the console's handler thread, watched by the event loop.
HANDLE consoleStop = nullptr;

// How long the handler holds off the end of the process after the console window was
// closed: the system ends it once the handler returns (and by itself after a few seconds
// more), and until then the loop stops the sensor's automatic sending and prints its last
// lines. A process that is done first simply ends.
constexpr DWORD closeGraceMs = 10000;

BOOL WINAPI OnConsoleEvent(DWORD type) {
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        SetEvent(consoleStop);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        SetEvent(consoleStop);
        Sleep(closeGraceMs);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopOnSignal::StopOnSignal() {
    consoleStop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (consoleStop == nullptr) {
        return; // Ctrl-C keeps its default: it ends the process
    }
    auto eventNotifier = std::make_unique<QWinEventNotifier>(consoleStop);
    QObject::connect(eventNotifier.get(), &QWinEventNotifier::activated, [this] {
        ResetEvent(consoleStop);
        caught = true;
        link::transfer.poll = 0;
    });
    notifier = std::move(eventNotifier);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopOnSignal::~StopOnSignal() {
    if (!notifier) {
        return;
    }
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    notifier.reset();
    CloseHandle(consoleStop);
    consoleStop = nullptr;
}

} // namespace cli
