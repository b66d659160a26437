/*
 * Keeps one elapsed clock, started by the first call, and reads it in seconds.
 */
#include "timer.h"

#include <QElapsedTimer>

namespace ui {

double Timer() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return static_cast<double>(clock.nsecsElapsed()) * 1e-9;
}

} // namespace ui
