// Costly drawing steps paced to the screen: run at once when the control is idle, at most
// once per refresh interval in a burst, the newest request always served last. Paints of
// a paced window kept out of the last moments of the live loop's pause.

#include "ui/eventwait.h"
#include "ui/repaintpacer.h"
#include "ui/timer.h"
#include "ui/userint.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class PacedPreparation : public testing::Test {
protected:
    void SetUp() override { ui::ResetUserInterface(); }
    void TearDown() override { ui::ResetUserInterface(); }
};

TEST_F(PacedPreparation, RunsAtOnceWhenIdleAndServesTheNewestOfABurstLast) {
    QList<int> ran;
    const double first = ui::Timer();
    ui::PrepareAtRefresh(1, 7, [&ran] { ran.append(0); });
    EXPECT_EQ(ran, QList<int>{0}) << "an idle control is drawn at once";

    // A thousand requests, two a millisecond, events handled between them.
    constexpr int burst = 1000;
    for (int i = 1; i <= burst; ++i) {
        ui::PrepareAtRefresh(1, 7, [&ran, i] { ran.append(i); });
        ui::Pause(0.0005);
    }
    ASSERT_TRUE(ui::WaitUntil([&ran] { return ran.last() == burst; }, 5.0))
        << "the newest request was not served";
    const double last = ui::Timer();
    // Runs lie a refresh interval apart at least, and each serves the newest request.
    EXPECT_LE(ran.size(), 1 + static_cast<int>((last - first) / ui::repaintInterval));
    EXPECT_TRUE(std::is_sorted(ran.begin(), ran.end()));
    EXPECT_GE(ran.size(), 3) << "the picture followed the burst";
}

TEST_F(PacedPreparation, ControlsArePacedEachOnItsOwn) {
    QList<int> ran;
    ui::PrepareAtRefresh(1, 1, [&ran] { ran.append(1); });
    ui::PrepareAtRefresh(1, 1, [&ran] { ran.append(2); }); // waits for its turn
    ui::PrepareAtRefresh(1, 2, [&ran] { ran.append(3); }); // another control: at once
    EXPECT_EQ(ran, (QList<int>{1, 3}));
    ui::PrepareWaitingNow();
    EXPECT_EQ(ran, (QList<int>{1, 3, 2}));
}

TEST_F(PacedPreparation, ADiscardedUserInterfaceDropsWhatWaits) {
    int ran = 0;
    ui::PrepareAtRefresh(1, 1, [&ran] { ++ran; });
    ui::PrepareAtRefresh(1, 1, [&ran] { ++ran; });
    ASSERT_EQ(ran, 1);
    ui::ResetUserInterface(); // its panels are gone
    ui::Pause(3 * ui::repaintInterval);
    EXPECT_EQ(ran, 1);
    // and a new set of panels starts idle
    ui::PrepareAtRefresh(1, 1, [&ran] { ++ran; });
    EXPECT_EQ(ran, 2);
}

// A window whose every paint takes `cost` seconds and is written down.
class SlowWindow final : public QWidget {
public:
    explicit SlowWindow(double cost_, QStringList* order_) : cost(cost_), order(order_) {
        resize(40, 30);
    }
    int paints = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        ++paints;
        order->append(QStringLiteral("paint"));
        ui::SleepWithoutEvents(cost);
    }

private:
    double cost;
    QStringList* order;
};

// A paint that falls due with less of the pause left than it takes waits for the start
// of the next pause, so the pause ends on time; with no pause to follow it still comes.
TEST_F(PacedPreparation, APaintThatWouldOutlastThePauseComesAtTheNextOne) {
    constexpr double cost = 0.06; // far beyond what a slow machine adds to the timers
    QStringList order;
    SlowWindow window(cost, &order);
    ui::PaceRepaints(&window);
    window.show();
    ASSERT_TRUE(ui::WaitUntil([&] { return window.paints >= 1; }, 5.0)) << "never painted";
    // A paint outside any pause comes at once, and the pacer learns what it takes.
    window.update();
    const int first = window.paints;
    ASSERT_TRUE(ui::WaitUntil([&] { return window.paints > first; }, 5.0));

    // 30 ms of pause, less than the paint takes: not painted inside it.
    const int before = window.paints;
    window.update();
    ui::Pause(0.03);
    EXPECT_EQ(window.paints, before) << "painted in a pause too short for it";

    // The next pause paints it before anything else it handles.
    order.clear();
    QTimer::singleShot(0, [&order] { order.append(QStringLiteral("event")); });
    ui::Pause(2 * cost);
    EXPECT_EQ(order, (QStringList{"paint", "event"}));

    // Held again, and no pause follows: painted a refresh interval after the pause's end.
    const int painted = window.paints;
    window.update();
    ui::Pause(0.03);
    EXPECT_EQ(window.paints, painted);
    EXPECT_TRUE(ui::WaitUntil([&] { return window.paints > painted; }, 5.0))
        << "a paint held for a pause that never came was lost";
}

} // namespace
