// The interface panel in the operator's hands: the protocol switch, which setting dims
// which button, accepting the settings, the server-address history, the sensor
// identification and the help texts.

#include "program/panelhandles.h"
#include "link/addresslist.h"
#include "link/diagnostics.h"
#include "link/ifpanel/interfacepanel.h"
#include "link/ifpanel/interfacepaneldiag.h"
#include "link/ifpanel/interfacepanelhelp.h"
#include "link/linkstate.h"
#include "tests/fulldisk.h"
#include "tests/ifpanel/startedprogram.h"
#include "ui/eventwait.h"
#include "ui/userint.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <functional>

namespace {

using namespace iftest;

// The fixture shares its name with the base method that opens the panel. Inside this class and the
// classes derived from it the plain name means the class itself, so the method has to be called as
// StartedProgramTest::InterfacePanel().
class InterfacePanel : public StartedProgramTest {
protected:
    // The program after a start-up without a sensor, with the interface panel on view.
    void SetUp() override {
        StartedProgramTest::SetUp();
        // No sensor has been started here, so nothing has passed a line check when a test begins.
        // Tests that need the two buttons usable call Proven() for that.
        StartProgram();
        panel = StartedProgramTest::InterfacePanel();
    }
    // The state a passed line check leaves: both buttons usable.
    void Proven() const {
        // Only the two attributes are set. No line check runs and the link state is left alone, so
        // a test can reach this state without a sensor.
        ui::SetCtrlAttribute(panel, IF::ButtonAccept, ui::attr::Dimmed, 0);
        ui::SetCtrlAttribute(panel, IF::ButtonChangeBaudrate, ui::attr::Dimmed, 0);
    }
    int panel = 0;
};

TEST_F(InterfacePanel, ProtocolSwitchShowsTheControlsOfTheProtocol) {
    // Without this, the check further down that ACCEPT is dimmed could pass merely because the
    // button had been dimmed since the start-up.
    Proven();
    Choose(panel, IF::EditCommunicationProtocol, 1);
    EXPECT_FALSE(Visible(panel, IF::EditSelectComPort));
    EXPECT_FALSE(Visible(panel, IF::EditSelectBaudrate));
    EXPECT_FALSE(Visible(panel, IF::ButtonChangeBaudrate));
    EXPECT_TRUE(Visible(panel, IF::StringIpAdress));
    EXPECT_TRUE(Visible(panel, IF::StringPortNumber));
    EXPECT_TRUE(Dimmed(panel, IF::ButtonAccept));
    EXPECT_EQ(link::linkState.comprotocol, 1);

    // The way back is checked too: the serial controls must return and the TCP/IP ones go. Whether
    // the buttons are dimmed is not checked again here.
    Choose(panel, IF::EditCommunicationProtocol, 0);
    EXPECT_TRUE(Visible(panel, IF::EditSelectComPort));
    EXPECT_TRUE(Visible(panel, IF::EditSelectBaudrate));
    EXPECT_TRUE(Visible(panel, IF::ButtonChangeBaudrate));
    EXPECT_FALSE(Visible(panel, IF::StringIpAdress));
    EXPECT_FALSE(Visible(panel, IF::StringPortNumber));
}

// Every setting makes the proven settings unproven; the baud-rate change needs only the
// line itself to be unchanged.
TEST_F(InterfacePanel, ChangingASettingDimsWhatItUnproves) {
    struct Case {
        const char* what;
        // 0 is the serial line, 1 is TCP/IP. The control that a row changes is hidden under the
        // other protocol, except for the identification and the protocol switch itself.
        int protocol; // on view while the setting changes
        std::function<void(int)> change;
        bool acceptDimmed, changeDimmed;
    };
    // Choosing a baud rate must leave the change button usable, because the operator first chooses
    // the new rate and then presses that button to move the sensor to it. The identification is no
    // part of the line, so it dims neither button.
    const Case cases[] = {
        {"protocol", 0, [](int p) { Choose(p, IF::EditCommunicationProtocol, 1); }, true, true},
        {"serial port", 0, [](int p) { Key(p, IF::EditSelectComPort, Qt::Key_Down); }, true, true},
        {"baud rate", 0, [](int p) { Choose(p, IF::EditSelectBaudrate, 4); }, true, false},
        {"server", 1, [](int p) { Type(p, IF::StringIpAdress, "10.1.2.3"); }, true, false},
        {"port number", 1, [](int p) { Type(p, IF::StringPortNumber, "5000"); }, true, false},
        {"identification", 0, [](int p) { Type(p, IF::EditID, "line 4"); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The protocol comes first and Proven() second, because switching the protocol dims ACCEPT
        // by itself. All rows share one panel, so this also undoes what the row before left: the
        // first row ends on TCP/IP, and the second goes back to serial.
        Choose(panel, IF::EditCommunicationProtocol, c.protocol);
        Proven();
        c.change(panel);
        EXPECT_EQ(Dimmed(panel, IF::ButtonAccept), c.acceptDimmed);
        // Under TCP/IP the change button is hidden, but its dimmed attribute can still be read, so
        // the server and port number rows check it as well.
        EXPECT_EQ(Dimmed(panel, IF::ButtonChangeBaudrate), c.changeDimmed);
    }
}

TEST_F(InterfacePanel, AcceptSavesTheSettingsAndShowsTheParameters) {
    // The rate is chosen before the switch to TCP/IP, while its control is still on view.
    Choose(panel, IF::EditSelectBaudrate, 3); // saved although TCP/IP hides it
    Choose(panel, IF::EditCommunicationProtocol, 1);
    Type(panel, IF::StringIpAdress, "192.168.10.20");
    Type(panel, IF::StringPortNumber, "5000");
    // This has to follow the last setting, since each change of the line's settings dims ACCEPT
    // again and the click needs it usable.
    Proven();
    Click(panel, IF::ButtonAccept);

    // One value to a line, each ended by CR LF: the third is the index of the baud rate (3, not
    // the rate itself), then come the server and the port number.
    EXPECT_EQ(ReadSettingsFile("ComSettings.cfg"),
              QByteArray("1\r\n1\r\n3\r\n192.168.10.20\r\n5000\r\n"));
    EXPECT_TRUE(ui::IsPanelVisible(program::panelHandles.parapanel));
    EXPECT_FALSE(ui::IsPanelVisible(panel));
    EXPECT_TRUE(popups.shown().isEmpty());
}

TEST_F(InterfacePanel, AcceptThatCannotSaveSaysSoAndStays) {
    // A directory where the file should be: nothing can be written there.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ComSettings.cfg"));
    // No setting is changed in this test, so the blocked file is the one thing that keeps ACCEPT
    // from succeeding.
    Proven();
    Click(panel, IF::ButtonAccept);
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].title, "ATTENTION!");
    EXPECT_TRUE(popups.shown()[0].text.contains(SettingsFile("ComSettings.cfg")));
    EXPECT_TRUE(ui::IsPanelVisible(panel));
}

class AddressHistory : public InterfacePanel {
protected:
    // Calls the base set-up directly and passes over the one of InterfacePanel, which would start
    // the program before the two files are written.
    void SetUp() override {
        StartedProgramTest::SetUp();
        QStringList entries;
        for (int i = 1; i <= 10; ++i) {
            entries << QStringLiteral("10.0.0.%1").arg(i);
        }
        WriteSettingsFile("IPComboBox.cfg", link::FormatAddressList(entries));
        // The fourth line, the server, is left empty, so an address found later in the link state
        // comes from the test's own input.
        WriteSettingsFile("ComSettings.cfg", "1\r\n1\r\n1\r\n\r\n10001\r\n");
        StartProgram();
        panel = StartedProgramTest::InterfacePanel();
        Proven();
    }
    QStringList Listed() const { return ListLabels(panel, IF::StringIpAdress); }
};

TEST_F(AddressHistory, AnEntryAlreadyListedMovesToTheTop) {
    // The third entry is taken out and put in front, while the others keep their order. The list
    // stays at ten and holds the address once.
    Type(panel, IF::StringIpAdress, "10.0.0.3");
    const QStringList expected = {"10.0.0.3", "10.0.0.1", "10.0.0.2", "10.0.0.4", "10.0.0.5",
                                  "10.0.0.6", "10.0.0.7", "10.0.0.8", "10.0.0.9", "10.0.0.10"};
    EXPECT_EQ(Listed(), expected);
    EXPECT_EQ(link::ParseAddressList(ReadSettingsFile("IPComboBox.cfg")), expected);
    EXPECT_EQ(link::linkState.ipBuf, "10.0.0.3");
    EXPECT_EQ(Text(panel, IF::StringIpAdress), "10.0.0.3");
    EXPECT_TRUE(Dimmed(panel, IF::ButtonAccept));
}

TEST_F(AddressHistory, AnEleventhEntryDropsTheOldest) {
    Type(panel, IF::StringIpAdress, "sensor-11");
    const QByteArray file = ReadSettingsFile("IPComboBox.cfg");
    // Ten records of 100 bytes and a CR LF each: 10 * 102 = 1020. The size does not depend on how
    // long the addresses are.
    EXPECT_EQ(file.size(), 1020);
    const QStringList read = link::ParseAddressList(file);
    ASSERT_EQ(read.size(), 10);
    EXPECT_EQ(read.first(), "sensor-11");
    EXPECT_EQ(read.last(), "10.0.0.9");
    EXPECT_EQ(Listed(), read);
    // Records are the text padded with zero bytes to 100, then CR LF.
    EXPECT_EQ(file.left(102), QByteArray("sensor-11").leftJustified(100, '\0') + "\r\n");
}

// A list that cannot be saved (here: the disk is full) is said so; the list on the panel
// and the file as it was stay.
TEST_F(AddressHistory, ListThatCannotBeSavedIsReported) {
    // Read after the start-up, so that the comparison at the end sees only what the failed save
    // did.
    const QByteArray before = ReadSettingsFile("IPComboBox.cfg");
    {
        // The disk is full only within this block. Typing the address sets off the save, so it has
        // to happen in here, while the checks run with the disk usable again.
        const testfs::FullDisk full;
        Type(panel, IF::StringIpAdress, "sensor-11");
    }
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].title, "ATTENTION!");
    EXPECT_EQ(popups.shown()[0].text,
              "The server list could not be saved to \n" + SettingsFile("IPComboBox.cfg"));
    EXPECT_EQ(Listed().first(), "sensor-11");
    EXPECT_EQ(ReadSettingsFile("IPComboBox.cfg"), before);
}

TEST_F(AddressHistory, ChoosingFromTheListCommitsTheChoice) {
    Key(panel, IF::StringIpAdress, Qt::Key_Down);
    // The saved server was empty, and two empty texts would pass the comparison below, so this
    // check must come first.
    EXPECT_FALSE(link::linkState.ipBuf.isEmpty());
    EXPECT_EQ(link::linkState.ipBuf, Text(panel, IF::StringIpAdress));
    EXPECT_EQ(link::linkState.ipBuf, Listed().first());
    EXPECT_TRUE(Dimmed(panel, IF::ButtonAccept));
}

TEST_F(InterfacePanel, IdentificationGoesToTheFourDisplays) {
    const program::PanelHandles& h = program::panelHandles;
    const struct {
        int panel, control;
    } displays[] = {{h.gfpanel, uir::GFPANEL::DispID},
                    {h.vecpanel, uir::VECPANEL::DispID},
                    {h.recpanel, uir::RECP::DispID},
                    {h.monitorpanel, uir::MONITORP::DispID}};
    Type(panel, IF::EditID, "Coil line 2 / GS-7");
    for (const auto& d : displays) {
        EXPECT_EQ(Text(d.panel, d.control), "Coil line 2 / GS-7");
    }
    // Whatever reaches the operation, the displays take at most 99 characters.
    link::ShowSensorId(QString(120, 'x'));
    // 120 characters went in, and each display must show exactly the first 99.
    for (const auto& d : displays) {
        EXPECT_EQ(Text(d.panel, d.control), QString(99, 'x'));
    }
}

// The interface panel's own controls; the main panel's help texts, CONNECT's among them,
// are checked with the other panels' ones.
TEST_F(InterfacePanel, RightClickShowsEachHelpText) {
    // The control's name only labels a failure; the number is what gets clicked. The texts are
    // compared with their blanks and line breaks, so a changed help text must be changed here too.
    const struct {
        const char* control;
        int number;
        const char* text;
    } cases[] = {
        {"ButtonTryToConnect", IF::ButtonTryToConnect, " Try to connect sensor."},
        {"ButtonAccept", IF::ButtonAccept,
         " Accept settings for communication \n and switch to parapanel. "},
        {"ButtonChangeBaudrate", IF::ButtonChangeBaudrate,
         "Save selected Baudrate to sensor. \n\nConfirm new baudrate with EEPROM and SEND."},
        {"EditCommunicationProtocol", IF::EditCommunicationProtocol,
         " Select RS232 or TCP/IP Interface. "},
        {"EditSelectComPort", IF::EditSelectComPort, " Select a serial COM-PORT."},
        {"EditSelectBaudrate", IF::EditSelectBaudrate,
         "Select the Baudrate for data transfer. \n\nAttention! Sensor and user surface \nmust "
         "work with the same Baudrate. "},
        {"StringIpAdress", IF::StringIpAdress, " Select a Server by name or IP address."},
        {"StringPortNumber", IF::StringPortNumber, " Select a port number."},
        {"EditID", IF::EditID,
         " Insert sensor identification. \n This ID will be displayed in some panels of the "
         "software."},
        {"DispLinkCounters", IF::DispLinkCounters,
         " Link diagnostics of the connection in use: \n requests sent, replies received, "
         "time-outs, \n echo failures, bytes dropped, lines lost \n and the round-trip time "
         "(last/mean/max). \n A new connection attempt starts them again. "},
        {"ButtonCopyReport", IF::ButtonCopyReport,
         " Copy a report of the link (line, settings, \n identification, counters and the "
         "last errors) \n to the clipboard, to send to a maintainer. "},
        {"CheckReconnect", IF::CheckReconnect,
         " Reconnect automatically after a lost line: \n every 2 s the program opens the line \n"
         " again and reads the sensor identification. \n Parameters on the panels stay as they "
         "are; \n a live loop, recording or monitor is not restarted. \n TRY TO CONNECT, STOP or "
         "switching this off \n end the retrying. "},
    };
    // Every control on view and usable, so that each can be clicked.
    for (int c : {IF::StringIpAdress, IF::StringPortNumber}) {
        // Made visible by attribute and not by choosing TCP/IP, which would hide the serial
        // controls that the same table clicks.
        ui::SetCtrlAttribute(panel, c, ui::attr::Visible, 1);
    }
    Proven();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        RightClickShowsHelp(popups, panel, c.number, c.text);
    }
    // Help changes nothing: the panel is still on view and nothing was dimmed.
    EXPECT_TRUE(ui::IsPanelVisible(panel));
    EXPECT_FALSE(Dimmed(panel, IF::ButtonAccept));
}

// The sensor is connected through the panel; the counters block follows the link and the
// report on the clipboard names the line, the sensor and the counters.
TEST_F(InterfacePanel, CountersFollowTheLinkAndTheReportGoesToTheClipboard) {
    const int port = StartTcpSensor();
    // Set before the connection is made, because the program reads the identification while
    // connecting.
    sensor->SetIdentification("GLOSS LINE 4 / 1234");
    ui::SetCtrlVal(panel, IF::EditCommunicationProtocol, 1);
    ui::SetCtrlVal(panel, IF::StringIpAdress, QStringLiteral("127.0.0.1"));
    ui::SetCtrlVal(panel, IF::StringPortNumber, QString::number(port));
    Click(panel, IF::ButtonTryToConnect);
    ASSERT_EQ(link::transfer.comecho, 1);

    const link::LinkCountersView view;
    // Only the start of the text is compared, as the block also shows round-trip times, which
    // differ from run to run.
    EXPECT_TRUE(Text(panel, IF::DispLinkCounters).startsWith("REQUESTS 33  REPLIES 33\nTIMEOUTS 0"))
        << Text(panel, IF::DispLinkCounters).toStdString();
    // Written straight into the counter, so the test need not wait for real time-outs. The report
    // below must show the same 2.
    link::diagnostics.timeouts = 2;
    ASSERT_TRUE(ui::WaitUntil(
        [&] { return Text(panel, IF::DispLinkCounters).contains("TIMEOUTS 2"); }, 5.0));

    // Emptied first, so that the text read below can only come from the button.
    QGuiApplication::clipboard()->clear();
    popups.clear();
    Click(panel, IF::ButtonCopyReport);
    const QString report = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(report.contains("GLOSS LINE 4 / 1234")) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("TCP/IP to 127.0.0.1 port %1").arg(port)))
        << report.toStdString();
    EXPECT_TRUE(report.contains("Time-outs 2")) << report.toStdString();
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].title, "INFO!");
    EXPECT_EQ(popups.shown()[0].text, "The link report is on the clipboard.");
}

} // namespace
