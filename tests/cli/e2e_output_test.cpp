// What pelko-cli writes out, end to end: a reply that does not answer its request is
// never written (exit 5), output that cannot be written ends the command at once (exit 6,
// the sensor's sending stopped), the identification reaches a terminal without control
// characters, and a command writes nothing into the settings directory.

#include "link/comsettings.h"
#include "link/frame.h"
#include "sim/memory.h"
#include "tests/cli/clifixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <ostream>

#include <fcntl.h>
#include <unistd.h>

namespace {

struct ReplyFault {
    const char* name;
    const char* rule;
    QStringList command; // "FILE" stands for a file the command is to write
    const char* request; // the request whose reply is refused, as the message names it
    const char* reason;
    int linesOut; // lines on standard output before the refusal
};

const ReplyFault replyFaults[] = {
    {"parameter reply with a wrong header",
     "wrong-header,order=3",
     {"get-params", "FILE"},
     "ORD_GETPARA (",
     "word 0 is 171, not 170",
     0},
    {"teach row 0 with a wrong header",
     "wrong-header,order=4,row=0",
     {"get-params", "FILE"},
     "ORD_GETVEC row 0 (",
     "word 0 is 171, not 170",
     0},
    {"teach row 5 answered as row 4",
     "wrong-echo=2,order=4,row=5",
     {"get-params"},
     "ORD_GETVEC row 5 (",
     "it carries row 4, not row 5",
     0},
    {"second polled frame with a wrong header",
     "wrong-header,order=5,every=2",
     {"read", "--count", "3", "--interval", "0"},
     "ORD_GETDATA (",
     "word 0 is 171, not 170",
     2},
    {"profile block 3 with a wrong header",
     "wrong-header,order=9,row=3",
     {"profile"},
     "ORD_GETPROFILE block 3 (",
     "word 0 is 171, not 170",
     0},
    {"the data frame after the profile",
     "wrong-header,order=5",
     {"profile"},
     "ORD_GETDATA (",
     "word 0 is 171, not 170",
     0},
};

class CliReplyTest : public CliTest, public ::testing::WithParamInterface<int> {};

TEST_P(CliReplyTest, AReplyThatDoesNotAnswerItsRequestIsNeverWritten) {
    const ReplyFault& f = replyFaults[GetParam()];
    AddFaultRule(f.rule);
    const QString file = dir.filePath("set.ini");
    QStringList command = f.command;
    command.replaceInStrings("FILE", file);

    const CliResult r = Run(Line(SimLine::Tcp) + command);

    EXPECT_EQ(r.exitCode, 5) << r.err.toStdString();
    EXPECT_TRUE(r.err.startsWith(QByteArray("pelko-cli: wrong reply to ") + f.request))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.endsWith(QByteArray(f.reason) + "\n")) << r.err.toStdString();
    EXPECT_EQ(r.out.count('\n'), f.linesOut) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(file));
}

INSTANTIATE_TEST_SUITE_P(Faults, CliReplyTest,
                         ::testing::Range(0, static_cast<int>(std::size(replyFaults))),
                         [](const testing::TestParamInfo<int>& p) {
                             QString name = QString::fromLatin1(replyFaults[p.param].name);
                             return name.replace(' ', '_').toStdString();
                         });

// --- Output that cannot be written ----------------------------------------------------

// A pipe for the program's standard output whose reading end the test holds and closes,
// as `pelko-cli ... | head` has it when head has had its lines. (QProcess's own channel
// keeps its pipe open after closeReadChannel.)
class OutputPipe {
public:
    OutputPipe() {
        EXPECT_EQ(::pipe2(fds, O_CLOEXEC), 0);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    }
    ~OutputPipe() {
        CloseReader();
        CloseWriter();
    }
    OutputPipe(const OutputPipe&) = delete;
    OutputPipe& operator=(const OutputPipe&) = delete;

    // Before the start: the program's standard output is this pipe.
    void GiveTo(QProcess& process) const {
        const int writer = fds[1];
        process.setChildProcessModifier([writer] { ::dup2(writer, STDOUT_FILENO); });
    }
    // After the start: only the program holds the writing end.
    void CloseWriter() { Close(fds[1]); }
    void CloseReader() { Close(fds[0]); }
    // What has come so far.
    QByteArray Read() {
        QByteArray got;
        char buf[4096];
        ssize_t n = 0;
        while (fds[0] >= 0 && (n = ::read(fds[0], buf, sizeof buf)) > 0) {
            got.append(buf, static_cast<qsizetype>(n));
        }
        return got;
    }

private:
    static void Close(int& fd) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
    int fds[2] = {-1, -1};
};

enum class Broken { FullDisk, ClosedPipe };

void PrintTo(Broken broken, std::ostream* out) {
    *out << (broken == Broken::FullDisk ? "full disk" : "closed pipe");
}

struct OutputCase {
    QStringList command;
    const char* name;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.command.join(u' ').toStdString();
}

const OutputCase outputCases[] = {
    {{"read", "--count", "2", "--interval", "0"}, "read"},
    {{"record", "--triggered", "--count", "5"}, "record"},
    {{"profile"}, "profile"},
    {{"id"}, "id"},
    {{"get-params"}, "get_params"},
};

class CliOutputTest : public CliTest,
                      public ::testing::WithParamInterface<std::tuple<Broken, OutputCase>> {};

// Standard output on a full disk, or a pipe whose reader has gone before the first line:
// the command ends with exit status 6 and the system's reason, and no automatic sending is
// left running.
TEST_P(CliOutputTest, EndsWithTheSystemsReason) {
    const auto& [broken, output] = GetParam();
    QProcess process;
    OutputPipe pipe;
    ASSERT_TRUE(
        Start(process, Line(SimLine::Tcp) + output.command, [broken = broken, &pipe](QProcess& p) {
            if (broken == Broken::FullDisk) {
                p.setStandardOutputFile(QStringLiteral("/dev/full"));
            } else {
                pipe.GiveTo(p);
            }
        }));
    pipe.CloseWriter();
    pipe.CloseReader(); // long before the line check is over and anything is written
    const CliResult r = Finish(process);
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    const QByteArray reason =
        broken == Broken::FullDisk ? "No space left on device" : "Broken pipe";
    EXPECT_EQ(r.err, "pelko-cli: standard output cannot be written: " + reason + "\n");
    EXPECT_TRUE(AutomaticSendingStops(*sensor));
}

INSTANTIATE_TEST_SUITE_P(Outputs, CliOutputTest,
                         ::testing::Combine(::testing::Values(Broken::FullDisk, Broken::ClosedPipe),
                                            ::testing::ValuesIn(outputCases)),
                         [](const testing::TestParamInfo<std::tuple<Broken, OutputCase>>& p) {
                             return std::string(std::get<0>(p.param) == Broken::FullDisk
                                                    ? "DevFull_"
                                                    : "ClosedPipe_") +
                                    std::get<1>(p.param).name;
                         });

TEST_F(CliTest, HelpIntoAFullDiskIsNotReportedAsDone) {
    QProcess process;
    ASSERT_TRUE(Start(process, {"--help"},
                      [](QProcess& p) { p.setStandardOutputFile(QStringLiteral("/dev/full")); }));
    const CliResult r = Finish(process);
    EXPECT_EQ(r.exitCode, 6);
    EXPECT_TRUE(r.err.contains("No space left on device")) << r.err.toStdString();
}

// record | head -n 2: once the reader has its lines and goes, the recording ends at once
// and the sensor stops sending, whether frames keep coming (CONT) or none comes at all
// (a triggered mode with no part passing).
TEST_F(CliTest, RecordEndsWhenItsReaderGoes) {
    for (const int trigger : {int(sim::TRIG_CONT), int(sim::TRIG_EXT1)}) {
        SCOPED_TRACE(trigger == sim::TRIG_CONT ? "frames coming" : "no frame coming");
        sensor->Model().ram.para[sim::PARA_TRIGGER] = uint16_t(trigger);
        const int wanted = trigger == sim::TRIG_CONT ? 2 : 1; // the header alone without parts
        QProcess process;
        OutputPipe pipe;
        ASSERT_TRUE(Start(process, Line(SimLine::Tcp) + QStringList{"record", "--triggered"},
                          [&pipe](QProcess& p) { pipe.GiveTo(p); }));
        pipe.CloseWriter();
        QByteArray taken;
        bool closed = false;
        // The pipe is not an event source of the test: look at it every 20 ms.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [] {});
        look.start(20);
        const CliResult r = Finish(process, 30.0, [&] {
            if (closed) {
                return;
            }
            taken += pipe.Read();
            if (taken.count('\n') >= wanted && sensor->AutoSending()) {
                pipe.CloseReader();
                closed = true;
            }
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Broken pipe")) << r.err.toStdString();
        EXPECT_TRUE(AutomaticSendingStops(*sensor));
        EXPECT_EQ(LastArgument(*sensor), 0);
    }
}

// --- What the sensor says, and what stays on disk --------------------------------------

// A spoofed sensor's escape sequences never reach the terminal; its other characters do.
TEST_F(CliTest, IdentificationIsPrintedWithoutControlCharacters) {
    sensor->SetIdentification("PELKO \x1b[2J\x07"
                              "caf\xe9 \x9b"
                              "31m");
    const CliResult r = Run(Line(SimLine::Tcp) + QStringList{"id"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("PELKO ?[2J?caf\xc3\xa9 ?31m\n").toUtf8());
}

// The files of the settings directory and when each was last changed.
QMap<QString, QDateTime> Snapshot(const QString& path) {
    QMap<QString, QDateTime> files;
    for (const QFileInfo& info : QDir(path).entryInfoList(QDir::Files | QDir::Hidden)) {
        files.insert(info.fileName(), info.lastModified());
    }
    return files;
}

// A command only reads the program's settings: a serial port number the settings file
// does not know yet is looked up among the machine's ports, and nothing is saved.
TEST_F(CliTest, CommandsWriteNothingIntoTheSettingsDirectory) {
    const QString settings = SettingsDir();
    const QStringList tcp = Line(SimLine::Tcp);
    link::ComSettings com;
    com.comprotocol = 0;
    com.comport = 99; // no such port: the line does not open, after the lookup
    ASSERT_TRUE(link::WriteComSettingsFile(settings + "/ComSettings.cfg", com));
    const auto before = Snapshot(settings);
    CliResult r = Run({"--settings", settings, "id"});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(Snapshot(settings), before);

    com.comprotocol = 1;
    com.ipBuf = "127.0.0.1";
    com.portNumStr = tcp[1].section(':', 1);
    ASSERT_TRUE(link::WriteComSettingsFile(settings + "/ComSettings.cfg", com));
    const auto beforeTcp = Snapshot(settings);
    for (const QStringList& command :
         {QStringList{"id"}, QStringList{"get-params"}, QStringList{"read", "--interval", "0"},
          QStringList{"profile"}}) {
        r = Run(QStringList{"--settings", settings} + command);
        EXPECT_EQ(r.exitCode, 0) << command.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(Snapshot(settings), beforeTcp) << command.join(' ').toStdString();
    }
}

} // namespace
