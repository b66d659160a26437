#pragma once

// Runs the live loop for a while on the line that is open and measures it.

#include "bench/countingpanels.h"
#include "bench/cpuclock.h"

#include "ui/timer.h"
#include "link/linkstate.h"
#include "link/transactions.h"

#include <QTimer>

namespace bench {

struct LiveRun {
    double framesPerSecond = 0;
    double cpuShare = 0; // of one core
    int timeouts = 0;
};

// The live loop for `seconds`, its frames counted by panels (installed as the link's
// panels by the caller).
inline LiveRun RunLiveLoop(CountingPanels& panels, double seconds) {
    panels.frames = 0;
    panels.timeouts = 0;
    QTimer::singleShot(static_cast<int>(seconds * 1000), [] { link::transfer.poll = 0; });
    const double cpu0 = CpuSeconds();
    const double t0 = ui::Timer();
    link::GetData();
    const double elapsed = ui::Timer() - t0;
    return {panels.frames / elapsed, (CpuSeconds() - cpu0) / elapsed, panels.timeouts};
}

} // namespace bench
