// pelko-cli end to end when things go wrong: a sensor that stops answering, a wrong echo,
// a cut reply, a line that closes, a line that does not open, bad parameter files and a
// wrong command line. Each ends with its documented exit code and one line on standard
// error, and a bad file never reaches the sensor.

#include "link/comsettings.h"
#include "link/frame.h"
#include "params/paramfile.h"
#include "tests/cli/clifixture.h"

#include <QFile>
#include <QSettings>

#include <functional>

namespace {

// The ASSERT_TRUE only returns from this helper, so a calling test goes on after a failed open,
// though it is marked as failed. The file is closed when the QFile goes out of scope, so its bytes
// are written out before a test starts the program that reads it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Entries other than 0 and 6 stay zero, so the text "  640" occurs once, in the first line. The
// bad-file test relies on that when it replaces this text to damage exactly one value.
QByteArray SampleFile() {
    uint16_t pp[140] = {};
    pp[0] = 640;
    pp[6] = 3;
    return params::FormatParaFile(pp);
}

// One planted fault and what must follow from it. The order list leaves out the line check, which
// the test puts in front, and includes the order at which the exchange failed.
struct ExchangeFault {
    const char* name;
    std::function<void(CliTest&, sim::Sensor&)> plant;
    QStringList command; // "FILE" stands for a good parameter file
    int exitCode;
    const char* message;
    QList<int> ordersAfterLineCheck;
    // A line that closes may still take the next request before the tool sees it gone.
    bool nextRequestMayPass = false;
};

// The int is an index into exchangeFaults, so each fault runs on both kinds of line.
class CliFaultTest : public CliTest,
                     public ::testing::WithParamInterface<std::tuple<SimLine, int>> {};

// With n = 0 the list is ORD_GETPARA alone, for exchanges that fail before the first row is
// requested.
QList<int> GetVecRows(int n) {
    return QList<int>{link::ORD_GETPARA} + QList<int>(n, link::ORD_GETVEC);
}

// The count includes the failing row: a wrong echo of row 5 needs n = 6, for rows 0 to 5.
QList<int> SendVecRows(int n) {
    return QList<int>{link::ORD_SENDPARA} + QList<int>(n, link::ORD_SENDVEC);
}

// Frame limits count the replies to the two line check orders too. A limit of 2 therefore silences
// the sensor just before ORD_GETPARA, while a limit of 4 also lets through the ORD_GETPARA reply
// and row 0, so the loss shows at row 1. A missing profile block does not cut the exchange short:
// ten ORD_GETPROFILE orders and one ORD_GETDATA are still expected, though the error names block
// 3.
const ExchangeFault exchangeFaults[] = {
    {"silent after the identification",
     [](CliTest&, sim::Sensor& s) { s.SetSilentAfterFrames(2); },
     {"get-params"},
     4,
     "no reply to ORD_GETPARA",
     GetVecRows(0)},
    {"wrong echo of row 5",
     [](CliTest& t, sim::Sensor&) { t.AddFaultRule("wrong-echo,order=2,row=5"); },
     {"send-params", "FILE", "--eeprom"},
     5,
     "wrong reply to ORD_SENDVEC row 5, 36 bytes",
     SendVecRows(6)},
    {"cut parameter reply",
     [](CliTest& t, sim::Sensor&) { t.AddFaultRule("cut=20,order=3"); },
     {"get-params"},
     5,
     "wrong reply to ORD_GETPARA, 20 bytes",
     GetVecRows(0)},
    {"line closed after the first row",
     [](CliTest&, sim::Sensor& s) { s.SetCloseAfterFrames(4); },
     {"get-params"},
     4,
     "line lost at ORD_GETVEC row 1",
     GetVecRows(1),
     true},
    {"no reply to one profile block",
     [](CliTest& t, sim::Sensor&) { t.AddFaultRule("no-reply,order=9,row=3"); },
     {"profile"},
     4,
     "no reply to ORD_GETPROFILE block 3",
     QList<int>(10, link::ORD_GETPROFILE) + QList<int>{link::ORD_GETDATA}},
};

// GoogleTest wants unique test names without spaces, hence the underscores and the line's name in
// front: the same fault appears once per line.
std::string FaultCaseName(const testing::TestParamInfo<std::tuple<SimLine, int>>& param) {
    QString name = QString::fromLatin1(exchangeFaults[std::get<1>(param.param)].name);
    name.replace(' ', '_');
    return SimLineText(std::get<0>(param.param)) + ("_" + name.toStdString());
}

// The fault is planted before the program starts, because the sensor counts replies from the line
// check on. The parameter file is written for all cases, but only commands containing "FILE" get
// its path.
TEST_P(CliFaultTest, EndsWithItsExitCodeAndOneLine) {
    const auto [line, index] = GetParam();
    const ExchangeFault& f = exchangeFaults[index];
    const QString file = dir.filePath("set.ini");
    WriteFile(file, SampleFile());
    QStringList command = f.command;
    command.replaceInStrings("FILE", file);
    f.plant(*this, *sensor);

    const CliResult r = Run(Line(line) + command);

    EXPECT_EQ(r.exitCode, f.exitCode) << r.err.toStdString();
    ExpectOneErrorLine(r, f.message);
    QList<int> orders = Orders();
    // Drops one extra order at most. For the closed line, two line check orders and two more make
    // 4, so a log of 5 loses its last entry before the comparison, and a log of 6 still fails.
    if (f.nextRequestMayPass &&
        orders.size() == lineCheck.size() + f.ordersAfterLineCheck.size() + 1) {
        orders.removeLast();
    }
    EXPECT_EQ(orders, lineCheck + f.ordersAfterLineCheck);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CliFaultTest,
    ::testing::Combine(::testing::Values(SimLine::Tcp, SimLine::Pty),
                       ::testing::Range(0, static_cast<int>(std::size(exchangeFaults)))),
    FaultCaseName);

// The two replies allowed are used up by the line check, so the close meets the first parameter
// request.
TEST_F(CliTest, ALineClosedByTheServerIsNamedInTheMessage) {
    sensor->SetCloseAfterFrames(2);
    const CliResult r = Run(Line(SimLine::Tcp) + QStringList{"get-params"});
    EXPECT_EQ(r.exitCode, 4);
    ExpectOneErrorLine(r, "TIMEOUT (Server has closed connection!)");
}

TEST_F(CliTest, ALineThatDoesNotOpenEndsWithThePortsStatusText) {
    const struct {
        QStringList line;
        const char* message;
    } cases[] = {
        // A port nobody listens on: take one from a server that is gone again.
        {{"--tcp", QStringLiteral("127.0.0.1:%1").arg([] {
              // The sensor is declared before the server that points to it, so it is destroyed
              // after it. Both are gone when the lambda returns the port number, which leaves the
              // port closed for the run.
              sim::Sensor s;
              sim::TcpServer gone(&s);
              EXPECT_TRUE(gone.Listen());
              return gone.Port();
          }())},
         "line not opened (tcp 127.0.0.1:"},
        {{"--serial", dir.filePath("no-such-device")}, "No serial port found"},
    };
    for (const auto& c : cases) {
        const CliResult r = Run(c.line + QStringList{"id"});
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        ExpectOneErrorLine(r, c.message);
    }
    // The table can only match the message up to the port number, which changes from run to run.
    // This second run checks how the line ends, with the status text after the address.
    const CliResult refused = Run(cases[0].line + QStringList{"id"});
    EXPECT_TRUE(refused.err.endsWith("): UnableToEstablishConnection\n"))
        << refused.err.toStdString();
}

TEST_F(CliTest, ABadParameterFileNeverReachesTheSensor) {
    // Chopping 7 bytes removes the last whole line, leaving 139 of the 140 values. The
    // replacements keep the width of five characters, so only the value is wrong: 65536 is one
    // more than a uint16_t can hold.
    const struct {
        const char* name;
        QByteArray contents; // empty: no file at all
        const char* message;
    } files[] = {
        {"missing.ini", {}, "does not exist"},
        {"short.ini", SampleFile().chopped(7), "holds 139 numbers"}, // a line is 5 + CR LF
        {"garbled.ini", SampleFile().replace("  640", "  6x0"), "Line 1"},
        {"big.ini", SampleFile().replace("  640", "65536"), "Line 1"},
    };
    const QStringList line = Line(SimLine::Tcp);
    for (const auto& f : files) {
        const QString path = dir.filePath(f.name);
        if (!f.contents.isEmpty()) {
            WriteFile(path, f.contents);
        }
        const CliResult r = Run(line + QStringList{"send-params", path});
        EXPECT_EQ(r.exitCode, 6) << f.name << ": " << r.err.toStdString();
        ExpectOneErrorLine(r, f.message);
        EXPECT_TRUE(r.err.contains(path.toUtf8())) << r.err.toStdString();
    }
    // Empty after all four runs, so not even the line check was sent: the file has to be rejected
    // before the first order.
    EXPECT_EQ(Orders(), QList<int>());
}

// The missing directory must not be created on the way to the failure either.
TEST_F(CliTest, GetParamsToAFileThatCannotBeWrittenLeavesNothingBehind) {
    const QString path = dir.filePath("no-such-dir/Parameter.ini");
    const CliResult r = Run(Line(SimLine::Tcp) + QStringList{"get-params", path});
    EXPECT_EQ(r.exitCode, 6);
    ExpectOneErrorLine(r, "cannot be written");
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QDir(dir.filePath("no-such-dir")).exists());
}

// The line given is a working one, so the empty order log at the end shows that the command line
// was rejected first.
TEST_F(CliTest, AWrongCommandLineEndsWithTheUsageCodeBeforeTheLineOpens) {
    const QStringList line = Line(SimLine::Tcp);
    const QStringList commands[] = {
        {},
        {"bogus"},
        {"id", "--eeprom"},
        {"send-params"},
        {"--settings", dir.filePath("not-there"), "id"},
    };
    for (const QStringList& c : commands) {
        const CliResult r = Run(line + c);
        EXPECT_EQ(r.exitCode, 2) << c.join(' ').toStdString();
        ExpectOneErrorLine(r, "");
    }
    EXPECT_EQ(Orders(), QList<int>());
}

// --- The connection settings of the program ------------------------------------------

TEST_F(CliTest, WithoutALineOptionTheProgramsSettingsChooseTheLine) {
    const QString settings = SettingsDir();
    const QStringList tcp = Line(SimLine::Tcp);
    link::ComSettings com;
    com.comprotocol = 1;
    com.ipBuf = "127.0.0.1";
    com.portNumStr = tcp[1].section(':', 1);
    ASSERT_TRUE(link::WriteComSettingsFile(settings + "/ComSettings.cfg", com));
    CliResult r = Run({"--settings", settings, "id"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "PELKO GS-100 V4.7 SIM\n");

    // RS-232: port 3 is the pseudo-terminal in the program's port numbering.
    const QStringList serial = Line(SimLine::Pty);
    {
        // The inner scope matters: QSettings writes its pending changes when destroyed, so the
        // entry is in the file before the program reads it.
        QSettings ini(settings + "/PelkoScope.ini", QSettings::IniFormat);
        ini.setValue("SerialPorts/3", serial[1]);
    }
    com.comprotocol = 0;
    com.comport = 3;
    // The setting holds the sensor's baud rate index, not the rate itself.
    com.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
    ASSERT_TRUE(link::WriteComSettingsFile(settings + "/ComSettings.cfg", com));
    // Removes the orders of the TCP run, so that the check below sees those of the serial run
    // alone.
    sensor->Log().Clear();
    r = Run({"--settings", settings, "id"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Orders(), lineCheck);

    // Without a settings file: RS-232 on port 1, here a device that is not there.
    QFile::remove(settings + "/ComSettings.cfg");
    {
        // Port 1 is mapped to a path that does not exist, so the run cannot open a real serial
        // device of the test machine.
        QSettings ini(settings + "/PelkoScope.ini", QSettings::IniFormat);
        ini.setValue("SerialPorts/1", dir.filePath("gone"));
    }
    r = Run({"--settings", settings, "id"});
    EXPECT_EQ(r.exitCode, 3);
    ExpectOneErrorLine(r, "defaults, no ");
}

} // namespace
