// RECONNECT AUTOMATICALLY in the operator's hands: the choice read at start and saved as
// soon as it is ticked, both status displays while the program reconnects, and STOP
// ending the retrying.

#include "program/panelhandles.h"
#include "link/reconnect.h"
#include "tests/ifpanel/startedprogram.h"
#include "ui/eventwait.h"

namespace {

using namespace iftest;

class ReconnectPanel : public StartedProgramTest {
protected:
    QString Ini() const { return SettingsFile("PelkoScope.ini"); }
};

TEST_F(ReconnectPanel, OffUntilChosenThenSavedAtOnce) {
    StartProgram();
    const int panel = InterfacePanel();
    EXPECT_EQ(Value(panel, IF::CheckReconnect), 0);
    EXPECT_FALSE(link::ReconnectEnabled());
    for (const bool on : {true, false}) {
        Click(panel, IF::CheckReconnect);
        EXPECT_EQ(link::ReconnectEnabled(), on);
        EXPECT_EQ(link::LoadReconnectSetting(Ini()), on);
    }
    EXPECT_TRUE(popups.shown().isEmpty());
}

TEST_F(ReconnectPanel, ASavedChoiceIsOnAtStart) {
    WriteSettingsFile("PelkoScope.ini", "[Link]\nReconnectAutomatically=true\n");
    StartProgram();
    EXPECT_EQ(Value(InterfacePanel(), IF::CheckReconnect), 1);
    EXPECT_TRUE(link::ReconnectEnabled());
}

// The sensor's server goes away after the program connected at start: both status
// displays say so while the program retries, and STOP ends it.
TEST_F(ReconnectPanel, BothStatusDisplaysShowTheRetryingUntilStop) {
    const int port = StartTcpSensor();
    SaveSettingsForTcp(port);
    WriteSettingsFile("PelkoScope.ini", "[Link]\nReconnectAutomatically=true\n");
    StartProgram();
    ASSERT_EQ(link::transfer.comecho, 1);
    const int data = program::panelHandles.datapanel;
    const int panel = InterfacePanel();

    server.reset();
    ASSERT_TRUE(ui::WaitUntil(
        [&] {
            return Text(data, uir::DATAP::DispStatus) == link::reconnectingText &&
                   Text(panel, IF::DispInterfaceStatus) == link::reconnectingText;
        },
        10.0));
    Click(program::panelHandles.mainpanel, uir::MAINP::ButtonStop);
    EXPECT_FALSE(link::Reconnecting());
    EXPECT_EQ(Text(data, uir::DATAP::DispStatus), "TIMEOUT");
    EXPECT_EQ(Text(panel, IF::DispInterfaceStatus), "TIMEOUT");
}

} // namespace
