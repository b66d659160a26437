#include "repaintpacer.h"

#include "eventwait.h"
#include "timer.h"
#include "uistate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <utility>

namespace ui {

namespace {

// Whole milliseconds until `seconds` from now, rounded up: a Qt timer never fires before
// its time, so the interval is never cut short.
int MillisecondsUntil(double seconds) {
    return static_cast<int>(std::ceil(std::max(0.0, seconds) * 1000.0));
}

// Room a paint is given beyond what the window's last paint took, for the time that
// varies from paint to paint.
constexpr double paintMargin = 0.25e-3;

// Holds the paints of one window. A window asks to be painted with an UpdateRequest
// event, posted once for all the marks its widgets gather, and paints every marked widget
// when it handles it. One that comes sooner than a refresh interval after the window's last
// paint is held: the window keeps its marks (and asks for nothing more meanwhile), and the
// pacer hands it the request when the interval is over, or at the start of the next pause
// when too little of the present one is left for the paint.
class WindowPacer final : public QObject {
public:
    explicit WindowPacer(QWidget* w) : QObject(w), window(w) {
        setObjectName(QStringLiteral("repaintPacer"));
        release.setSingleShot(true);
        release.setTimerType(Qt::PreciseTimer);
        connect(&release, &QTimer::timeout, this, [this] { Release(); });
        window->installEventFilter(this);
    }

    // Paints the window if it is held and its interval is over (the next pause began).
    void ReleaseIfDue() {
        if (held && Timer() - lastPaint >= repaintInterval) {
            release.stop();
            Paint();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window || event->type() != QEvent::UpdateRequest || releasing) {
            return false;
        }
        held = true;
        Release();
        return true;
    }

private:
    void Release() {
        const double now = Timer();
        const double since = now - lastPaint;
        if (since < repaintInterval) {
            release.start(MillisecondsUntil(repaintInterval - since));
            return;
        }
        const double pauseLeft = PauseEnds() - now;
        if (pauseLeft > 0 && pauseLeft < paintCost + paintMargin) {
            // Painted as the next pause begins; should none follow, after an interval.
            if (!uiState.heldForNextPause.contains(this)) {
                uiState.heldForNextPause.append(this);
            }
            release.start(MillisecondsUntil(pauseLeft + repaintInterval));
            return;
        }
        Paint();
    }

    void Paint() {
        const double start = Timer();
        lastPaint = start;
        held = false;
        QEvent request(QEvent::UpdateRequest);
        releasing = true;
        QCoreApplication::sendEvent(window, &request);
        releasing = false;
        paintCost = Timer() - start;
    }

    QWidget* window;
    QTimer release;
    double lastPaint = -1.0; // Timer() of the last paint let through
    double paintCost = 0.0;  // seconds the last paint took
    bool held = false;       // a paint was asked for and not yet let through
    bool releasing = false;
};

void ServeDuePreparations();

QTimer* PreparationTimer() {
    if (uiState.preparationTimer == nullptr) {
        auto* timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, timer, [] { ServeDuePreparations(); });
        uiState.preparationTimer = timer;
    }
    return uiState.preparationTimer;
}

// Arms the timer for the earliest waiting preparation, unless it already wakes by then.
void ArmForEarliest(double now) {
    double earliest = -1.0;
    for (const PacedPreparation& p : std::as_const(uiState.preparations)) {
        if (p.waiting) {
            const double at = p.lastRun + repaintInterval;
            earliest = earliest < 0 ? at : std::min(earliest, at);
        }
    }
    if (earliest < 0) {
        return;
    }
    QTimer* timer = PreparationTimer();
    if (timer->isActive() && uiState.preparationDue <= earliest) {
        return;
    }
    uiState.preparationDue = earliest;
    timer->start(MillisecondsUntil(earliest - now));
}

// Serves the waiting preparations that are due, then waits for the next.
void ServeDuePreparations() {
    const double now = Timer();
    QList<std::function<void()>> due;
    for (PacedPreparation& p : uiState.preparations) {
        if (p.waiting && now - p.lastRun >= repaintInterval) {
            p.lastRun = now;
            due.append(std::move(p.waiting));
            p.waiting = nullptr;
        }
    }
    ArmForEarliest(now);
    for (const std::function<void()>& prepare : due) {
        prepare();
    }
}

} // namespace

void PaceRepaints(QWidget* window) {
    if (window == nullptr ||
        window->findChild<QObject*>(QStringLiteral("repaintPacer"), Qt::FindDirectChildrenOnly)) {
        return;
    }
    new WindowPacer(window);
    OnPauseStart(PaintHeldForNextPause);
}

void PaintHeldForNextPause() {
    const QList<QPointer<QObject>> held = std::exchange(uiState.heldForNextPause, {});
    for (const QPointer<QObject>& p : held) {
        if (auto* pacer = dynamic_cast<WindowPacer*>(p.data())) {
            pacer->ReleaseIfDue();
        }
    }
}

void PrepareAtRefresh(int panel, int control, std::function<void()> prepare) {
    PacedPreparation& p = uiState.preparations[EventKey(panel, control)];
    const double now = Timer();
    if (now - p.lastRun >= repaintInterval) {
        p.lastRun = now;
        p.waiting = nullptr;
        prepare();
        return;
    }
    p.waiting = std::move(prepare);
    ArmForEarliest(now);
}

void PrepareWaitingNow() {
    QList<std::function<void()>> waiting;
    const double now = Timer();
    for (PacedPreparation& p : uiState.preparations) {
        if (p.waiting) {
            p.lastRun = now;
            waiting.append(std::move(p.waiting));
            p.waiting = nullptr;
        }
    }
    for (const std::function<void()>& prepare : waiting) {
        prepare();
    }
}

} // namespace ui
