// The factory table behind the password panel: opening it, every answer the operator can
// give, and an installation without a password.

#include "tests/calibration/calibfixture.h"

#include "calibration/factorypassword.h"
#include "sim/memory.h"
#include "sim/model.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

namespace {

using namespace calibtest;
using calibration::calibrationState;

class PasswordPanel : public CalibPanelTest {
protected:
    void SetUp() override {
        CalibPanelTest::SetUp();
        Connect();
        EnterOtherSystem();
    }
    // The program's floor of iterations lowered to the test's count, so a check takes
    // milliseconds instead of a second.
    void SetPassword(const QString& password, int iterations = 1000) {
        calibrationState.leastPasswordIterations = iterations;
        ASSERT_TRUE(calibration::SaveFactoryPasswordHash(
            calibration::FactoryPasswordFile(program::programPaths.proj_dir),
            calibration::HashFactoryPassword(password, iterations)));
    }
    // A right double click on the graph panel, then the entry ended with text.
    void Enter(const QString& text) {
        ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, "left over");
        Post(h().calibpanel3, 0, ui::EVENT_RIGHT_DOUBLE_CLICK);
        ASSERT_TRUE(ui::IsPanelVisible(h().passwordpanel));
        ASSERT_EQ(Field(), QString()); // emptied on opening
        ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, text);
        Commit(h().passwordpanel, uir::PASSWORDP::StringEnterPW);
    }
    static QString Field() {
        QString text;
        ui::GetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, &text);
        return text;
    }
    bool FactoryTableSent() const {
        const sim::TableWords& table = sensor->Model().eeprom.tableFactory;
        return sensor->Log().RequestOrders().size() == 81 &&
               std::equal(table.begin(), table.end(), calibrationState.biasBuf1001);
    }
};

TEST_F(PasswordPanel, RightPasswordAndYesSendTheFactoryTable) {
    SetPassword("abcdef");
    SetCell(2, 1, 100.0);
    SetCell(2, 2, 110.0);
    popups.QueueConfirm(1);
    Enter("abcdef");
    EXPECT_FALSE(ui::IsPanelVisible(h().passwordpanel));
    EXPECT_EQ(Field(), QString()); // the password does not stay in the field
    ASSERT_GE(popups.shown().size(), 2);
    EXPECT_EQ(popups.shown()[0].title, "CONFIRM!");
    EXPECT_EQ(popups.shown()[0].text, "Do you want to save  CALIB DATA as factory settings?");
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"Calibration data were saved to EE."});
    EXPECT_TRUE(FactoryTableSent());
    EXPECT_EQ(sensor->Model().eeprom.tableFactory[501], 2130);
    EXPECT_EQ(sensor->Model().eeprom.tableOther, sim::IdentityTable());
}

TEST_F(PasswordPanel, WrongPasswordKeepsThePanelOpen) {
    SetPassword("abcdef");
    Enter("abcdeg");
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"Wrong password. \nPlease try again."});
    EXPECT_EQ(popups.shown().value(0).title, "ATTENTION!");
    EXPECT_TRUE(ui::IsPanelVisible(h().passwordpanel));
    EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());

    // A second try with the right one goes on.
    popups.clear();
    popups.QueueConfirm(0);
    ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, "abcdef");
    Commit(h().passwordpanel, uir::PASSWORDP::StringEnterPW);
    EXPECT_FALSE(ui::IsPanelVisible(h().passwordpanel));
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"Calibration data were not saved to EE."});
    EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());
}

TEST_F(PasswordPanel, WindowKeepsAnsweringWhileThePasswordIsChecked) {
    // Enough iterations that the check lasts a while.
    SetPassword("abcdef", 200000);
    bool timerRan = false;
    bool ranBeforeTheAnswer = false;
    popups.onShow = [&](const ui::ScriptedPopups::Shown&) { ranBeforeTheAnswer = timerRan; };
    Post(h().calibpanel3, 0, ui::EVENT_RIGHT_DOUBLE_CLICK);
    ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, "abcdeg");
    ui::PostEvents(h().passwordpanel, uir::PASSWORDP::StringEnterPW, {{ui::EVENT_COMMIT}}, true);
    // Due once the commit is under way: only an event loop kept alive by the check runs it
    // before the answer.
    QTimer::singleShot(0, [&] { timerRan = true; });
    Flush();
    EXPECT_EQ(popups.messageTexts(), QList<QString>{"Wrong password. \nPlease try again."});
    EXPECT_TRUE(ranBeforeTheAnswer);
}

TEST_F(PasswordPanel, ClosingThePanelChecksNothing) {
    SetPassword("abcdef");
    Post(h().calibpanel3, 0, ui::EVENT_RIGHT_DOUBLE_CLICK);
    ASSERT_TRUE(ui::IsPanelVisible(h().passwordpanel));
    ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, "abc");
    Post(h().passwordpanel, 0, ui::EVENT_CLOSE);
    EXPECT_FALSE(ui::IsPanelVisible(h().passwordpanel));
    EXPECT_EQ(Field(), QString());
    EXPECT_TRUE(popups.shown().isEmpty());
    EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());
}

// The operator gives up while the password is being checked: the panel is gone, so neither
// the factory question (right password) nor the wrong-password message follows, and
// nothing is sent.
TEST_F(PasswordPanel, ClosingThePanelDuringTheCheckDropsIt) {
    SetPassword("abcdef", 200000); // the check lasts a while
    for (const char* entry : {"abcdef", "abcdeg"}) {
        SCOPED_TRACE(entry);
        popups.clear();
        Post(h().calibpanel3, 0, ui::EVENT_RIGHT_DOUBLE_CLICK);
        ui::SetCtrlVal(h().passwordpanel, uir::PASSWORDP::StringEnterPW, entry);
        ui::PostEvents(h().passwordpanel, uir::PASSWORDP::StringEnterPW, {{ui::EVENT_COMMIT}},
                       true);
        // Runs once the commit is under way, in the event loop the check keeps alive.
        bool closedDuringCheck = false;
        QTimer::singleShot(0, [&] {
            ui::PostEvents(h().passwordpanel, 0, {{ui::EVENT_CLOSE}});
            ui::ProcessSystemEvents();
            closedDuringCheck =
                !ui::IsPanelVisible(h().passwordpanel) && QApplication::overrideCursor() != nullptr;
        });
        Flush(); // the check runs in here
        EXPECT_TRUE(closedDuringCheck);
        EXPECT_FALSE(ui::IsPanelVisible(h().passwordpanel));
        EXPECT_TRUE(popups.shown().isEmpty()) << popups.shown().value(0).text.toStdString();
        EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());
    }
}

TEST_F(PasswordPanel, WithoutAPasswordSetUpTheFactoryTableIsLocked) {
    const QString stored[] = {QString(), QStringLiteral("abcdef")}; // none, or kept in the clear
    for (const QString& s : stored) {
        popups.clear();
        ASSERT_TRUE(calibration::SaveFactoryPasswordHash(
            calibration::FactoryPasswordFile(program::programPaths.proj_dir), s));
        popups.QueueConfirm(1);
        Enter("abcdef");
        EXPECT_EQ(popups.shown().size(), 1) << s.toStdString();
        EXPECT_EQ(popups.shown().value(0).title, "ATTENTION!");
        EXPECT_TRUE(popups.messageTexts().value(0).startsWith("No factory password is set up"));
        EXPECT_FALSE(ui::IsPanelVisible(h().passwordpanel));
        EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());
    }
}

} // namespace
