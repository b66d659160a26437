// Start-up as the operator sees it: what the status lines say, which panel is on view,
// which buttons can be used, with no sensor, with a sensor over TCP and over a serial
// line, and with settings files that are damaged.

#include "link/addresslist.h"
#include "link/diagnostics.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "params/sensorparameters.h"
#include "program/panelhandles.h"
#include "sim/memory.h"
#include "tests/casename.h"
#include "tests/ifpanel/startedprogram.h"
#include "tests/testports.h"
#include "ui/userint.h"

namespace {

using namespace iftest;
namespace MAIN = uir::MAINP;
namespace DATA = uir::DATAP;

// Nothing answers: a serial device that is not there (the defaults, port 1), or a server
// that refuses the connection.
struct NoSensorCase {
    const char* what;
    bool refusingServer; // ComSettings.cfg names a TCP server that refuses; none otherwise
    const char* openFailure;
    const char* words; // what lies behind it, in the operator's words (%1: the port)
};
// GoogleTest finds this overload through the namespace of its argument and prints the case by its
// description; without it, a failure would show the struct as raw bytes.
void PrintTo(const NoSensorCase& c, std::ostream* out) {
    *out << c.what;
}

class StartUpWithoutSensor : public StartedProgramTest,
                             public ::testing::WithParamInterface<NoSensorCase> {};

TEST_P(StartUpWithoutSensor, EndsInTimeoutWithTheInterfacePanelOnView) {
    const NoSensorCase& c = GetParam();
    const testnet::RefusedPort refused;
    ASSERT_NE(refused.Port(), 0);
    if (c.refusingServer) {
        WriteSettingsFile("ComSettings.cfg", "1\r\n1\r\n1\r\n127.0.0.1\r\n" +
                                                 QByteArray::number(refused.Port()) + "\r\n");
    }
    StartProgram();
    const program::PanelHandles& h = program::panelHandles;

    EXPECT_EQ(Text(h.datapanel, DATA::DispStatus), "TIMEOUT");
    EXPECT_EQ(Text(h.interfacepanel, IF::DispInterfaceStatus), "TIMEOUT");
    EXPECT_EQ(link::linkState.szStatus, c.openFailure);
    // Beside the texts the operator has always seen, the reason in words: on the scope's
    // state line, and in the link's counters on the interface panel.
    const QString words = QString::fromLatin1(c.words).arg(refused.Port());
    const QString state = Text(h.datapanel, DATA::DispValueState);
    EXPECT_TRUE(state.startsWith("NOT CURRENT SINCE ")) << state.toStdString();
    EXPECT_TRUE(state.contains(words)) << state.toStdString();
    EXPECT_TRUE(link::CountersText(link::diagnostics).contains(words))
        << link::CountersText(link::diagnostics).toStdString();
    EXPECT_EQ(Attribute(h.datapanel, DATA::DispGF, ui::attr::Faded), 1);
    EXPECT_TRUE(ui::IsPanelVisible(h.interfacepanel));
    EXPECT_FALSE(ui::IsPanelVisible(h.parapanel));
    EXPECT_TRUE(Dimmed(h.interfacepanel, IF::ButtonAccept));
    EXPECT_TRUE(Dimmed(h.interfacepanel, IF::ButtonChangeBaudrate));
    // The operator's buttons were undimmed after the attempt.
    EXPECT_FALSE(Dimmed(h.mainpanel, MAIN::ButtonSend));
    EXPECT_FALSE(Dimmed(h.mainpanel, MAIN::ButtonGo));
    EXPECT_FALSE(Dimmed(h.interfacepanel, IF::ButtonTryToConnect));

    // The main window answers the operator.
    Click(h.mainpanel, MAIN::ButtonPara);
    EXPECT_TRUE(ui::IsPanelVisible(h.parapanel));
    EXPECT_FALSE(ui::IsPanelVisible(h.interfacepanel));
}

INSTANTIATE_TEST_SUITE_P(Table, StartUpWithoutSensor,
                         ::testing::Values(NoSensorCase{"no settings file: RS-232 port 1", false,
                                                        "No serial port found", "is not there"},
                                           NoSensorCase{"TCP server refuses", true,
                                                        "UnableToEstablishConnection",
                                                        "nothing answers on port %1 of 127.0.0.1 "
                                                        "(the connection was refused)"}),
                         CaseName<NoSensorCase>);

class StartUpWithSensor : public StartedProgramTest, public ::testing::WithParamInterface<SimLine> {
protected:
    bool Tcp() const { return GetParam() == SimLine::Tcp; }
};

TEST_P(StartUpWithSensor, ShowsIdentificationAndReceivesTheParameters) {
    ASSERT_NO_FATAL_FAILURE(StartSensorWithSettings(GetParam()));
    sensor->SetIdentification("GLOSS LINE 4 / 1234");
    sensor->Model().ram.para[sim::PARA_POWER] = 640;
    sensor->Model().ram.para[sim::PARA_AVERAGE] = 32;
    sensor->Model().ram.teach[4 * 7 + 0] = 912;

    StartProgram();
    const program::PanelHandles& h = program::panelHandles;

    EXPECT_EQ(Text(h.datapanel, DATA::DispStatus), "GLOSS LINE 4 / 1234");
    EXPECT_EQ(Text(h.interfacepanel, IF::DispInterfaceStatus), "GLOSS LINE 4 / 1234");
    EXPECT_EQ(Value(h.parapanel, uir::PARAP::SlidePower), 640);
    EXPECT_EQ(Value(h.parapanel, uir::PARAP::EditAverage), 32);
    EXPECT_EQ(params::sensorParameters.cttDouble[7][0], 912);
    // No frame yet: the displays hold no measurement and say so.
    EXPECT_EQ(Text(h.datapanel, DATA::DispValueState), "NO VALUES YET");
    EXPECT_EQ(Attribute(h.datapanel, DATA::DispGF, ui::attr::Faded), 1);
    EXPECT_EQ(Text(h.gfpanel, uir::GFPANEL::DispGFBigCaption), "NO VALUES YET");
    // The parameter panel stays on view; the settings are proven, so they can be accepted.
    EXPECT_TRUE(ui::IsPanelVisible(h.parapanel));
    EXPECT_FALSE(Dimmed(h.interfacepanel, IF::ButtonAccept));
    EXPECT_FALSE(Dimmed(h.interfacepanel, IF::ButtonChangeBaudrate));
    EXPECT_FALSE(Dimmed(h.mainpanel, MAIN::ButtonSend));

    // The panel is arranged for the protocol, and the scope names the port or the server.
    EXPECT_EQ(Visible(h.interfacepanel, IF::StringIpAdress), Tcp());
    EXPECT_EQ(Visible(h.interfacepanel, IF::StringPortNumber), Tcp());
    EXPECT_EQ(Visible(h.interfacepanel, IF::EditSelectComPort), !Tcp());
    EXPECT_EQ(Visible(h.interfacepanel, IF::EditSelectBaudrate), !Tcp());
    EXPECT_EQ(Visible(h.interfacepanel, IF::ButtonChangeBaudrate), !Tcp());
    EXPECT_EQ(Visible(h.datapanel, DATA::DispIpAddress), Tcp());
    EXPECT_EQ(Visible(h.datapanel, DATA::DispComPort), !Tcp());
    if (Tcp()) {
        EXPECT_EQ(Text(h.datapanel, DATA::DispIpAddress), "127.0.0.1");
    } else {
        EXPECT_EQ(Value(h.datapanel, DATA::DispComPort), link::linkState.comport);
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, StartUpWithSensor, ::testing::Values(SimLine::Tcp, SimLine::Pty),
                         SimLineName);

// Damaged ComSettings.cfg files are read as far as they make sense; the panel shows what
// the connection attempt uses.
struct DamagedSettingsCase {
    const char* what;
    QByteArray bytes;
    // Expected values after reading, as the selectors show them: the protocol, and the index of
    // the baud rate rather than the rate itself.
    int protocol, baud;
    QString address;
    QString portNumber;
};
void PrintTo(const DamagedSettingsCase& c, std::ostream* out) {
    *out << c.what;
}

class StartUpWithDamagedSettings : public StartedProgramTest,
                                   public ::testing::WithParamInterface<DamagedSettingsCase> {};

TEST_P(StartUpWithDamagedSettings, ReadsThemWithoutHarm) {
    const DamagedSettingsCase& c = GetParam();
    WriteSettingsFile("ComSettings.cfg", c.bytes);
    StartProgram();
    const int panel = InterfacePanel();
    EXPECT_EQ(Value(panel, IF::EditCommunicationProtocol), c.protocol);
    EXPECT_EQ(Value(panel, IF::EditSelectBaudrate), c.baud);
    EXPECT_EQ(Text(panel, IF::StringIpAdress), c.address);
    EXPECT_EQ(Text(panel, IF::StringPortNumber), c.portNumber);
    // The attempt used what the panel shows.
    EXPECT_EQ(link::linkState.baudrate, c.baud);
    EXPECT_EQ(Text(program::panelHandles.datapanel, DATA::DispStatus), "TIMEOUT");
}

// A third line of "abc" gives baud index 0, while a missing one gives the default 1. Protocol 7
// and baud index 9 are out of range and become 0 and 1; baud index 4 is kept. The address of 150
// letters is cut to 99, and the line after it is still read as port 10001, so the excess does not
// spill over. The binary case passes its length, 10, because its first byte is zero and a C string
// would end there.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUpWithDamagedSettings,
    ::testing::Values(
        DamagedSettingsCase{"baud line is no number", "0\r\n1\r\nabc\r\nsensor-7\r\n10001\r\n", 0,
                            0, "sensor-7", "10001"},
        DamagedSettingsCase{"cut after the protocol", "0\r\n", 0, 1, "", ""},
        DamagedSettingsCase{"empty", "", 0, 1, "", ""},
        DamagedSettingsCase{"no line ends, binary", QByteArray("\x00\xff\x01garbage", 10), 0, 1, "",
                            ""},
        DamagedSettingsCase{"values the selectors cannot show", "7\r\n1\r\n9\r\n\r\n\r\n", 0, 1, "",
                            ""},
        DamagedSettingsCase{"address line too long for the field",
                            "0\r\n1\r\n4\r\n" + QByteArray(150, 'a') + "\r\n10001\r\n", 0, 4,
                            QString(99, 'a'), "10001"}),
    CaseName<DamagedSettingsCase>);

struct DamagedAddressListCase {
    const char* what;
    QByteArray bytes;
    QStringList entries;
};
void PrintTo(const DamagedAddressListCase& c, std::ostream* out) {
    *out << c.what;
}

class StartUpWithDamagedAddressList : public StartedProgramTest,
                                      public ::testing::WithParamInterface<DamagedAddressListCase> {
};

// The whole list is compared, so an extra, missing or reordered entry fails, as does a fragment of
// a damaged record.
TEST_P(StartUpWithDamagedAddressList, ReadsItWithoutHarm) {
    const DamagedAddressListCase& c = GetParam();
    WriteSettingsFile("IPComboBox.cfg", c.bytes);
    StartProgram();
    EXPECT_EQ(ListLabels(InterfacePanel(), IF::StringIpAdress), c.entries);
}

// Built with the program's own formatter, so the cases start from well-formed records and damage
// only what follows them.
const QByteArray threeAddresses = link::FormatAddressList({"10.0.0.1", "sensor-b", "10.0.0.3"});

// An entry needs a complete line. The 60-byte case holds an address padded with zeros but no line
// end, so the list stays empty. In the torn case ten more bytes follow three whole records: the
// three survive and the fragment is dropped. Plain text gives "alpha" and "beta", while the 200
// letters after them have no line end and add nothing. The explicit length 10 keeps the two
// trailing zeros, which a C string would lose.
INSTANTIATE_TEST_SUITE_P(
    Table, StartUpWithDamagedAddressList,
    ::testing::Values(DamagedAddressListCase{"60 bytes: no whole line",
                                             QByteArray("10.0.0.9").leftJustified(60, '\0'),
                                             {}},
                      DamagedAddressListCase{
                          "three records", threeAddresses, {"10.0.0.1", "sensor-b", "10.0.0.3"}},
                      DamagedAddressListCase{"three records and a torn fourth",
                                             threeAddresses + QByteArray("10.0.0.4\0\0", 10),
                                             {"10.0.0.1", "sensor-b", "10.0.0.3"}},
                      DamagedAddressListCase{"text without records",
                                             "alpha\nbeta\n" + QByteArray(200, 'x'),
                                             {"alpha", "beta"}}),
    CaseName<DamagedAddressListCase>);

} // namespace
