#include "wakeup.h"

#include "timer.h"

#include <QAbstractEventDispatcher>

#include <algorithm>
#include <cmath>

#include <windows.h>

// Windows 10 1803 and later: the timer expires at its due time instead of at the next
// tick of the system's clock. Older systems refuse the flag.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// The timer's expiry runs a routine on this thread (an APC) as soon as the thread sleeps
// in an alertable wait, which Qt's event loop on Windows is; the routine wakes the loop.
// No other thread takes part, so the loop wakes within microseconds of the due time.

namespace ui {

namespace {

HANDLE AsHandle(intptr_t alarm) {
    return reinterpret_cast<HANDLE>(alarm);
}

// Without the high-resolution kind, a timer of the system's tick.
HANDLE MakeTimer(bool* highResolution) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION,
                                          TIMER_ALL_ACCESS);
    *highResolution = timer != nullptr;
    if (timer == nullptr) {
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    }
    return timer;
}

} // namespace

Wakeup::Wakeup() {
    fallback.setSingleShot(true);
    fallback.setTimerType(Qt::PreciseTimer);
    connect(&fallback, &QTimer::timeout, this, [this] { Fired(); });
    bool highResolution = false;
    const HANDLE timer = MakeTimer(&highResolution);
    if (timer == nullptr) {
        return;
    }
    if (!highResolution) {
        // The system's tick is 15.6 ms unless a program asks for a finer one; the 10 ms
        // pause of the live loop needs it. Asked for as long as this alarm lives.
        timeBeginPeriod(1);
        fineTick = true;
    }
    alarm = reinterpret_cast<intptr_t>(timer);
}

Wakeup::~Wakeup() {
    if (alarm != -1) {
        const HANDLE timer = AsHandle(alarm);
        CancelWaitableTimer(timer);
        // An expiry already queued for this thread runs now, while this object exists,
        // and with the moment in the past it arms nothing again.
        target = -1.0e300;
        SleepEx(0, TRUE);
        CloseHandle(timer);
    }
    if (fineTick) {
        timeEndPeriod(1);
    }
}

void Wakeup::At(double at) {
    target = at;
    // A wait of years is as good as for ever; the cap keeps the arithmetic whole.
    const double delay = std::clamp(at - Timer(), 0.0, 1.0e9);
    if (alarm != -1) {
        // Relative due times are negative, in units of 100 ns; the shortest is one unit.
        LARGE_INTEGER due;
        due.QuadPart = -std::max<LONGLONG>(1, static_cast<LONGLONG>(std::ceil(delay * 1e7)));
        const PTIMERAPCROUTINE expired = [](LPVOID self, DWORD, DWORD) {
            static_cast<Wakeup*>(self)->Fired();
        };
        if (SetWaitableTimer(AsHandle(alarm), &due, 0, expired, this, FALSE)) {
            return;
        }
    }
    fallback.start(static_cast<int>(std::ceil(std::min(delay * 1000.0, 2.0e9))));
}

void Wakeup::Fired() {
    // The system's clock and the program's can differ by a hair, and the Qt timer counts
    // whole milliseconds: what is left is waited for.
    if (Timer() < target) {
        At(target);
        return;
    }
    // The routine ran inside the event loop's wait, which goes on waiting unless it is
    // given something to do.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        dispatcher->wakeUp();
    }
}

} // namespace ui
