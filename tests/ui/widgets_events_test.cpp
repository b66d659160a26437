// Events: what reaches the callbacks, in which order, when, and what never does.

#include "uitest.h"

#include "ui/eventwait.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using namespace uitest;

class Events : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        main = Load(MAINF::Resource);
        QWidget* window = ui::PanelWidget(main);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QPushButton* Button(int control) const {
        return ui::ControlWidget(main, control)->findChild<QPushButton*>();
    }
    int main = 0;
};

using ui::EVENT_COMMIT;
using ui::EVENT_LEFT_CLICK;
using ui::EVENT_LEFT_DOUBLE_CLICK;
using ui::EVENT_RIGHT_CLICK;
using ui::EVENT_RIGHT_DOUBLE_CLICK;
using ui::EVENT_VAL_CHANGED;

TEST_F(Events, ButtonPressReachesItsCallbackAfterTheWidgetIsDone) {
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    // Delivery is queued: nothing has run inside the button's own handler.
    EXPECT_TRUE(Log().calls.isEmpty());
    Flush();
    ASSERT_EQ(Log().Events(main, MAINF::ButtonGo), QList<int>({EVENT_LEFT_CLICK, EVENT_COMMIT}));
    const Call& commit = Log().calls.last();
    EXPECT_EQ(commit.callback, "CBF_ButtonGo");
    EXPECT_EQ(commit.panel, main);
}

TEST_F(Events, MouseEventsCarryThePositionWithinTheControl) {
    QWidget* go = Button(MAINF::ButtonGo);
    QTest::mouseClick(go, Qt::RightButton, {}, QPoint(7, 5));
    Flush();
    ASSERT_EQ(Log().Events(main, MAINF::ButtonGo), QList<int>({EVENT_RIGHT_CLICK})); // no commit
    EXPECT_EQ(Log().calls[0].data1, 5);                                              // y
    EXPECT_EQ(Log().calls[0].data2, 7);                                              // x

    // A double click arrives after the click that begins it (the window system sends a
    // press, a release, then the double click).
    Log().calls.clear();
    QWidget* display = ui::ControlWidget(main, MAINF::DispGF);
    QTest::mouseClick(display, Qt::LeftButton, {}, QPoint(20, 25));
    QTest::mouseDClick(display, Qt::LeftButton, {}, QPoint(20, 25));
    Flush();
    EXPECT_EQ(Log().Events(main, MAINF::DispGF),
              QList<int>({EVENT_LEFT_CLICK, EVENT_LEFT_DOUBLE_CLICK}));
    EXPECT_EQ(Log().calls.last().data1, 25);
    Log().calls.clear();
    QTest::mouseClick(display, Qt::RightButton);
    QTest::mouseDClick(display, Qt::RightButton);
    Flush();
    EXPECT_EQ(Log().Events(main, MAINF::DispGF),
              QList<int>({EVENT_RIGHT_CLICK, EVENT_RIGHT_DOUBLE_CLICK}));
}

// What the operator does to each kind, and the events it raises: VAL_CHANGED comes just
// before the COMMIT of a changed value.
TEST_F(Events, CommitsOfEachKind) {
    const struct {
        const char* what;
        int control;
        std::function<void(QWidget*)> act;
        QList<int> events;
    } cases[] = {
        {"toggle pressed",
         MAINF::SelectRAM,
         [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>(), Qt::LeftButton); },
         {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"check box ticked",
         MAINF::RadioInc,
         [](QWidget* w) {
             QTest::mouseClick(w->findChild<QCheckBox*>(), Qt::LeftButton, {}, QPoint(6, 10));
         },
         {EVENT_LEFT_CLICK, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"ring choice by key",
         MAINF::EditTrigger,
         [](QWidget* w) {
             w->findChild<QComboBox*>()->setFocus();
             QTest::keyClick(w->findChild<QComboBox*>(), Qt::Key_Down);
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"numeric typed and entered",
         MAINF::EditNo,
         [](QWidget* w) {
             auto* line = w->findChild<QLineEdit*>();
             line->setFocus();
             line->selectAll();
             QTest::keyClicks(line, "12");
             QTest::keyClick(line, Qt::Key_Enter);
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"numeric entered unchanged",
         MAINF::EditNo,
         [](QWidget* w) {
             w->findChild<QLineEdit*>()->setFocus();
             QTest::keyClick(w->findChild<QLineEdit*>(), Qt::Key_Return);
         },
         {EVENT_COMMIT}},
        {"numeric arrow",
         MAINF::EditNo,
         [](QWidget* w) {
             w->findChild<QLineEdit*>()->setFocus();
             QTest::keyClick(w->findChild<QLineEdit*>(), Qt::Key_Up);
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"numeric edited and left",
         MAINF::EditNo,
         [](QWidget* w) {
             auto* line = w->findChild<QLineEdit*>();
             line->setFocus();
             line->selectAll();
             QTest::keyClicks(line, "3");
             w->window()->findChild<QWidget*>("ButtonStop")->findChild<QPushButton*>()->setFocus();
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"hot numeric commits every keystroke",
         MAINF::EditGrid,
         [](QWidget* w) {
             auto* line = w->findChild<QLineEdit*>();
             line->setFocus();
             line->selectAll();
             QTest::keyClick(line, Qt::Key_1);
             Flush();
             QTest::keyClick(line, Qt::Key_2);
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT, EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"string entered",
         MAINF::StringName,
         [](QWidget* w) {
             auto* line = w->findChild<QLineEdit*>();
             line->setFocus();
             QTest::keyClicks(line, "d");
             QTest::keyClick(line, Qt::Key_Return);
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
        {"slide moved by key",
         MAINF::SlidePower,
         [](QWidget* w) {
             QWidget* slider = w->findChild<QAbstractSlider*>();
             slider->setFocus();
             QTest::keyClick(slider, Qt::Key_Right);
         },
         {EVENT_VAL_CHANGED, EVENT_COMMIT}},
    };
    for (const auto& c : cases) {
        Log().calls.clear();
        c.act(ui::ControlWidget(main, c.control));
        Flush();
        EXPECT_EQ(Log().Events(main, c.control), c.events) << c.what;
    }
    int v = 0;
    ui::GetCtrlVal(main, MAINF::SlidePower, &v);
    EXPECT_EQ(v, 510);
    double d = 0;
    ui::GetCtrlVal(main, MAINF::EditGrid, &d);
    EXPECT_EQ(d, 12);
}

// The server-address field: a combo box that commits on Enter and on a choice from its
// list, once per action.
TEST_F(Events, ComboBoxCommits) {
    const int c = MAINF::StringPlain;
    ASSERT_EQ(ui::ConvertToComboBox(main, c), 0);
    ui::InsertListItem(main, c, -1, "10.0.0.7", 0);
    ui::InsertListItem(main, c, -1, "sensor-2", 0);
    auto* combo = ui::ControlWidget(main, c)->findChild<QComboBox*>();
    combo->lineEdit()->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), "sensor-2"); // the text of an entry: two signals
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    Flush();
    EXPECT_EQ(Log().Events(main, c), QList<int>({EVENT_VAL_CHANGED, EVENT_COMMIT}));
    Log().calls.clear();
    combo->setCurrentIndex(-1);
    QTest::keyClick(combo, Qt::Key_Down); // choose the first entry of the list
    Flush();
    EXPECT_EQ(Log().Events(main, c), QList<int>({EVENT_VAL_CHANGED, EVENT_COMMIT}));
    QString s;
    ui::GetCtrlVal(main, c, &s);
    EXPECT_EQ(s, combo->currentText());
}

TEST_F(Events, IndicatorsReportClicksButAreNotOperable) {
    ASSERT_EQ(
        ui::SetCtrlAttribute(main, MAINF::EditTrigger, ui::attr::CtrlMode, ui::MODE_INDICATOR), 0);
    auto* combo = ui::ControlWidget(main, MAINF::EditTrigger)->findChild<QComboBox*>();
    QTest::mouseClick(combo, Qt::LeftButton);
    QTest::keyClick(combo, Qt::Key_Down);
    Flush();
    EXPECT_EQ(Log().Events(main, MAINF::EditTrigger), QList<int>({EVENT_LEFT_CLICK}));
    int v = 0;
    ui::GetCtrlVal(main, MAINF::EditTrigger, &v);
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(combo->view()->isVisible());
}

TEST_F(Events, DimmedControlsGetNoEvents) {
    QPushButton* dimmed = Button(MAINF::ButtonDimmed); // dimmed in the file, shortcut F9
    QTest::mouseClick(dimmed, Qt::LeftButton);
    QTest::mouseClick(dimmed, Qt::RightButton);
    QTest::keyClick(ui::PanelWidget(main), Qt::Key_F9);
    Flush();
    EXPECT_TRUE(Log().calls.isEmpty());

    // Dimmed after the click, before delivery: the event is dropped as well.
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    ui::SetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::Dimmed, 1);
    Flush();
    EXPECT_TRUE(Log().calls.isEmpty());
    ui::SetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::Dimmed, 0);
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    Flush();
    EXPECT_EQ(Log().Events(main, MAINF::ButtonGo), QList<int>({EVENT_LEFT_CLICK, EVENT_COMMIT}));
}

TEST_F(Events, CloseBoxAsksThePanelCallbackAndTheWindowStays) {
    QWidget* window = ui::PanelWidget(main);
    EXPECT_FALSE(window->close()); // the close is refused...
    Flush();
    EXPECT_TRUE(window->isVisible()); // ...the window stays...
    ASSERT_EQ(Log().calls.size(), 1); // ...and the panel callback decides
    EXPECT_EQ(Log().calls[0].callback, "CBF_MAINF");
    EXPECT_EQ(Log().calls[0].control, 0);
    EXPECT_EQ(Log().calls[0].event, ui::EVENT_CLOSE);

    Log().work["CBF_MAINF"] = [this](const Call& c) {
        if (c.event == ui::EVENT_CLOSE) {
            ui::HidePanel(main);
        }
    };
    window->close();
    Flush();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(Events, ClicksOnThePanelBackgroundGoToThePanelCallback) {
    const int child = Load(CHILDF::Resource, main);
    ui::SetPanelPos(child, 100, 300);
    QTest::mouseClick(ui::PanelWidget(main), Qt::LeftButton, {}, QPoint(600, 20));
    QTest::mouseClick(ui::PanelWidget(child), Qt::RightButton, {}, QPoint(250, 230));
    QTest::mouseDClick(ui::PanelWidget(child), Qt::RightButton, {}, QPoint(250, 230));
    // The decoration and the text message lie on the background: their clicks are the panel's.
    QWidget* panel = ui::PanelWidget(main);
    QWidget* hit = panel->childAt(300, 305);
    EXPECT_TRUE(hit == nullptr || !ui::ControlWidget(main, MAINF::Banner)->isAncestorOf(hit));
    EXPECT_EQ(panel->childAt(12, 315), nullptr); // the header text
    QTest::mouseClick(panel, Qt::RightButton, {}, QPoint(300, 305));
    Flush();
    QStringList calls;
    for (const Call& c : Log().calls) {
        calls.append(
            QStringLiteral("%1 %2 y%3 x%4").arg(c.callback).arg(c.event).arg(c.data1).arg(c.data2));
    }
    // The child panel's clicks are its own, not its parent's as well.
    EXPECT_EQ(calls, QStringList({"CBF_MAINF 3 y20 x600", "CBF_CHILDF 5 y230 x250",
                                  "CBF_CHILDF 6 y230 x250", "CBF_MAINF 5 y305 x300"}));
}

TEST_F(Events, ShortcutKeysCommitFromAnywhereInTheWindow) {
    const int child = Load(CHILDF::Resource, main);
    QWidget* window = ui::PanelWidget(main);
    // Focus inside the child panel: the main panel's F11 still works.
    auto* table = ui::ControlWidget(child, CHILDF::TeachTable);
    table->setFocus();
    QTest::keyClick(window, Qt::Key_F11);
    Flush();
    EXPECT_EQ(Log().Events(main, MAINF::ButtonGo), QList<int>({EVENT_COMMIT}));

    // F9 is bound twice: the main panel's button is dimmed, so the child's takes it; with
    // the child hidden, nothing does.
    Log().calls.clear();
    QTest::keyClick(window, Qt::Key_F9);
    Flush();
    EXPECT_EQ(Log().Events(child, CHILDF::ButtonChild), QList<int>({EVENT_COMMIT}));
    Log().calls.clear();
    ui::HidePanel(child);
    QTest::keyClick(window, Qt::Key_F9);
    Flush();
    EXPECT_TRUE(Log().calls.isEmpty());

    // A hidden control's key does nothing either.
    ui::SetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::Visible, 0);
    QTest::keyClick(window, Qt::Key_F11);
    Flush();
    EXPECT_TRUE(Log().calls.isEmpty());
}

// The live loop runs inside GO's callback and waits for the sensor there; STOP must work
// meanwhile, and the wait must end because of it, not because of its time limit.
TEST_F(Events, StopWorksWhileGoWaits) {
    bool poll = false;
    bool stoppedInTime = false;
    Log().work["CBF_ButtonGo"] = [&](const Call& c) {
        if (c.event != EVENT_COMMIT) {
            return;
        }
        poll = true;
        QTimer::singleShot(
            0, [this] { QTest::mouseClick(Button(MAINF::ButtonStop), Qt::LeftButton); });
        stoppedInTime = ui::WaitUntil([&] { return !poll; }, 30.0);
    };
    Log().work["CBF_ButtonStop"] = [&](const Call& c) {
        if (c.event == EVENT_COMMIT) {
            poll = false;
        }
    };
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    Flush();
    EXPECT_TRUE(stoppedInTime);
    QStringList order;
    for (const Call& c : Log().calls) {
        order.append(QStringLiteral("%1:%2").arg(c.callback).arg(c.event));
    }
    EXPECT_EQ(order, QStringList({"CBF_ButtonGo:3", "CBF_ButtonGo:1", "CBF_ButtonStop:3",
                                  "CBF_ButtonStop:1"}));
}

// A second press of a button whose callback is still running is not nested inside it.
TEST_F(Events, ActionsOnAControlWhoseCallbackRunsAreDropped) {
    int commits = 0;
    Log().work["CBF_ButtonGo"] = [&](const Call& c) {
        if (c.event != EVENT_COMMIT) {
            return;
        }
        ++commits;
        if (commits == 1) {
            bool pressed = false;
            QTimer::singleShot(0, [&] {
                QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
                pressed = true;
            });
            ui::WaitUntil([&] { return pressed; }, 30.0);
            ui::ProcessSystemEvents(); // the second press is delivered here, while this runs
        }
    };
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    Flush();
    EXPECT_EQ(commits, 1);
    // Once it has returned, the button works again.
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    Flush();
    EXPECT_EQ(commits, 2);
}

TEST_F(Events, ACallbackMayDiscardItsOwnPanel) {
    QPointer<QWidget> window = ui::PanelWidget(main);
    Log().work["CBF_ButtonGo"] = [this](const Call& c) {
        if (c.event == EVENT_LEFT_CLICK) {
            ui::DiscardPanel(main); // the commit queued behind this click finds no panel
        }
    };
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    Flush();
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(Log().Events(main, MAINF::ButtonGo), QList<int>({EVENT_LEFT_CLICK}));
}

TEST_F(Events, NothingPostedBeforeAResetIsDelivered) {
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    ui::ResetUserInterface();
    main = Load(MAINF::Resource); // the same handle again
    Flush();
    EXPECT_TRUE(Log().calls.isEmpty());
}

TEST_F(Events, ControlsWithoutCallbackLoadAndStayQuiet) {
    QPushButton* unbound = Button(MAINF::ButtonUnbound);
    ASSERT_NE(unbound, nullptr);
    QSignalSpy pressed(unbound, &QPushButton::clicked);
    QTest::mouseClick(unbound, Qt::LeftButton);
    QTest::mouseClick(ui::ControlWidget(main, MAINF::LedTrig), Qt::LeftButton);
    // A control with a callback, clicked between and after them, shows the clicks do
    // arrive: only its own events may reach the log.
    QTest::mouseClick(Button(MAINF::ButtonGo), Qt::LeftButton);
    QTest::mouseClick(unbound, Qt::LeftButton);
    Flush();
    EXPECT_EQ(pressed.count(), 2) << "the unbound button took the clicks";
    EXPECT_EQ(Log().Events(main, MAINF::ButtonGo), QList<int>({EVENT_LEFT_CLICK, EVENT_COMMIT}));
    EXPECT_EQ(Log().calls.size(), 2);
    EXPECT_TRUE(Log().Events(main, MAINF::ButtonUnbound).isEmpty());
    EXPECT_TRUE(Log().Events(main, MAINF::LedTrig).isEmpty());
}

} // namespace
