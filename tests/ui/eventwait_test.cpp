// Waiting while the event loop runs, the program's event loop, and the scripted popups.

#include "ui/eventloop.h"
#include "ui/eventwait.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "tests/guard.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(EventWait, ReturnsWhenAQueuedEventMakesTheConditionTrue) {
    bool done = false;
    QTimer::singleShot(20, [&] { done = true; });
    const double start = ui::Timer();
    EXPECT_TRUE(ui::WaitUntil([&] { return done; }, 30.0));
    EXPECT_TRUE(done);
    EXPECT_LT(ui::Timer() - start, 30.0); // it did not sit out its limit
}

TEST(EventWait, ReturnsFalseAtItsDeadline) {
    int asked = 0;
    const double start = ui::Timer();
    EXPECT_FALSE(ui::WaitUntil([&] { return ++asked < 0; }, 0.05));
    EXPECT_GE(ui::Timer() - start, 0.05);
    // Asked before the first sleep and after each wake-up; a spinning wait would ask
    // hundreds of thousands of times.
    EXPECT_GE(asked, 2);
    EXPECT_LT(asked, 1000);
}

// A time limit computed from bad data must not turn into a wait without end.
TEST(EventWait, LimitsThatAreNoTimeEndAtOnce) {
    for (const double limit : {std::nan(""), -1.0, 0.0}) {
        QTimer never;
        never.start(60000); // something to wait for, far away
        const double start = ui::Timer();
        EXPECT_FALSE(ui::WaitUntil([] { return false; }, limit)) << limit;
        EXPECT_LT(ui::Timer() - start, 30.0) << limit;
    }
}

TEST(EventWait, AConditionAlreadyTrueReturnsAtOnce) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_TRUE(ui::WaitUntil([] { return true; }, 5.0));
    EXPECT_FALSE(ran); // no event was handled
    ui::ProcessSystemEvents();
    EXPECT_TRUE(ran);
}

TEST(EventWait, PauseKeepsEventsFlowing) {
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    const double start = ui::Timer();
    ui::Pause(0.06);
    EXPECT_GE(ui::Timer() - start, 0.06);
    EXPECT_GE(ticks, 1);
}

TEST(EventWait, SleepWithoutEventsHandlesNone) {
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    ui::SleepWithoutEvents(0.01);
    EXPECT_FALSE(ran);
    ui::ProcessSystemEvents();
    EXPECT_TRUE(ran);
}

TEST(EventLoop, QuitBeforeRunEndsTheNextRunAtOnce) {
    const testguard::Watchdog guard(10.0, "the user interface's loop");
    ui::QuitUserInterface(7);
    EXPECT_EQ(ui::RunUserInterface(), 7);
    // The request is used up: the next run waits for its own.
    QTimer::singleShot(0, [] { ui::QuitUserInterface(3); });
    EXPECT_EQ(ui::RunUserInterface(), 3);
}

// Closing the main window during the live loop: the quit request comes from a callback
// nested in a wait, and the loop returns only after that wait and its callback are done.
TEST(EventLoop, QuitFromANestedWaitReturnsAfterItEnds) {
    const testguard::Watchdog guard(20.0, "the user interface's loop");
    QStringList order;
    QTimer::singleShot(0, [&] {
        order.append("loop");
        bool stop = false;
        QTimer::singleShot(0, [&] {
            ui::QuitUserInterface(0);
            order.append("quit");
            stop = true;
        });
        ui::WaitUntil([&] { return stop; }, 10.0);
        order.append("loop ends");
    });
    EXPECT_EQ(ui::RunUserInterface(), 0);
    EXPECT_EQ(order, QStringList({"loop", "quit", "loop ends"}));
}

TEST(ScriptedPopups, RecordsAndAnswersInOrder) {
    {
        ui::ScriptedPopups popups;
        popups.QueueConfirm(1);
        popups.defaultConfirm = 0;
        popups.QueueFile(ui::FILE_SELECT_NEW, "/tmp/CalibData.cfg");
        EXPECT_EQ(ui::MessagePopup("INFO!", " Switch to sensor parameters."), 0);
        EXPECT_EQ(ui::ConfirmPopup("CONFIRM!", "Was CALIBRATION WITH REF=100 OK?"), 1);
        EXPECT_EQ(ui::ConfirmPopup("CONFIRM!", "again"), 0); // queue used up: the default
        ui::FileSelectRequest request;
        request.title = "CalibData";
        request.defaultName = "CalibData.cfg";
        QString path = "unchanged";
        EXPECT_EQ(ui::FileSelectPopup(request, &path), ui::FILE_SELECT_NEW);
        EXPECT_EQ(path, "/tmp/CalibData.cfg");
        path = "unchanged";
        EXPECT_EQ(ui::FileSelectPopup(request, &path), ui::FILE_SELECT_NONE);
        EXPECT_EQ(path, "unchanged"); // a cancelled dialog gives no path

        ASSERT_EQ(popups.shown().size(), 5);
        EXPECT_EQ(popups.shown()[0].kind, ui::ScriptedPopups::Kind::Message);
        EXPECT_EQ(popups.shown()[0].text, " Switch to sensor parameters."); // blanks kept
        EXPECT_EQ(popups.shown()[3].title, "CalibData");
        EXPECT_EQ(popups.shown()[3].text, "CalibData.cfg");
        EXPECT_EQ(popups.messageTexts(), QList<QString>({" Switch to sensor parameters."}));
    }
    // Gone again: the built-in service says no and cancels.
    EXPECT_EQ(ui::ConfirmPopup("CONFIRM!", "?"), 0);
    QString path;
    EXPECT_EQ(ui::FileSelectPopup({}, &path), ui::FILE_SELECT_NONE);
}

TEST(ScriptedPopups, OnShowRunsWhileThePopupIsUp) {
    ui::ScriptedPopups popups;
    QStringList seen;
    popups.onShow = [&](const ui::ScriptedPopups::Shown& s) { seen.append(s.title); };
    ui::MessagePopup("ATTENTION!", "x");
    ui::ConfirmPopup("CONFIRM!", "y");
    EXPECT_EQ(seen, QStringList({"ATTENTION!", "CONFIRM!"}));
}

} // namespace
