// The factory password: only a salted hash is stored, it is checked against what the
// operator types, and the maintainer command sets it from standard input.

#include "calibration/factorypassword.h"
#include "calibration/factorypasswordtool.h"
#include "tests/filemode.h"
#include "tests/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <utility>

namespace {

using namespace calibration;

// The count the program uses is what makes guessing slow; its checks here need not be slow.
constexpr int testIterations = 1000;

// The stored text has to prove itself with only what it contains: FactoryPasswordMatches gets
// nothing but this text and the entry, so the iteration count and the salt must travel inside it.
TEST(FactoryPassword, StoredFormHoldsNoPasswordAndMatchesOnlyIt) {
    const QString stored = HashFactoryPassword(QStringLiteral("abcdef"), testIterations);
    // The second field is the iteration count in plain decimal, here testIterations. Changing that
    // constant means changing this prefix too.
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("abcdef")));
    EXPECT_TRUE(IsFactoryPasswordHash(stored));

    // Near misses of one stored password: other case, one character short, one too many, nothing
    // at all, a leading space. The comparison is exact, so the entry is neither trimmed nor folded
    // to one case.
    const struct {
        const char* entered;
        bool matches;
    } cases[] = {{"abcdef", true},   {"ABCDEF", false}, {"abcde", false},
                 {"abcdefg", false}, {"", false},       {" abcdef", false}};
    for (const auto& c : cases) {
        // The stored form comes first and the entry second. Both are QString, so swapped arguments
        // would compile and make the matching case fail.
        EXPECT_EQ(FactoryPasswordMatches(stored, QString::fromLatin1(c.entered)), c.matches)
            << c.entered;
    }
    // A fresh salt every time: the same password never gives the same stored form.
    EXPECT_NE(HashFactoryPassword(QStringLiteral("abcdef"), testIterations), stored);
}

// Both functions must refuse a damaged form by themselves: IsFactoryPasswordHash reports it as no
// hash, and FactoryPasswordMatches refuses it even for the right password.
TEST(FactoryPassword, MalformedStoredFormsMatchNothing) {
    const QString good = HashFactoryPassword(QStringLiteral("abcdef"), testIterations);
    // A good form splits into four fields: scheme, count, and two more that are reused below as
    // parts[2] and parts[3]. Apart from the first two entries, each bad form changes one thing in
    // a good one, so a refusal can be traced to that change.
    const QStringList parts = good.split('$');
    // The count is bounded on both sides. 0 is refused, and so is 2000000000, which still fits a
    // 32-bit int (at most 2147483647), so it is its size that rules it out and not a failed
    // conversion. An extra fifth field is refused as well.
    const QStringList bad = {
        QString(),
        QStringLiteral("abcdef"), // a password kept in the clear is not accepted as one
        QStringLiteral("md5$1000$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$2000000000$%1$%2").arg(parts[2], parts[3]),
        QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(parts[2], QStringLiteral("AAAA")),
        QStringLiteral("pbkdf2-sha256$1000$$%1").arg(parts[3]),
        QStringLiteral("pbkdf2-sha256$1000$!!$%1").arg(parts[3]),
        good + QStringLiteral("$x"),
    };
    for (const QString& stored : bad) {
        EXPECT_FALSE(IsFactoryPasswordHash(stored)) << stored.toStdString();
        EXPECT_FALSE(FactoryPasswordMatches(stored, QStringLiteral("abcdef")))
            << stored.toStdString();
    }
}

TEST(FactoryPassword, SettingsFileKeepsItsOtherGroups) {
    QTemporaryDir dir;
    const QString ini = FactoryPasswordFile(dir.path());
    EXPECT_TRUE(ini.endsWith(QStringLiteral("/PelkoScope.ini")));
    {
        // QSettings writes its changes out when it is destroyed, so this one lives in its own
        // block and the file is on disk before the password functions open it.
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("SerialPorts/1"), QStringLiteral("/dev/ttyS0"));
    }
    // The file exists by now but holds no hash. That reads as an empty string, the same answer
    // that clearing the password gives later.
    EXPECT_EQ(LoadFactoryPasswordHash(ini), QString());
    const QString stored = HashFactoryPassword(QStringLiteral("abcdef"), testIterations);
    ASSERT_TRUE(SaveFactoryPasswordHash(ini, stored));
    EXPECT_EQ(LoadFactoryPasswordHash(ini), stored);
    QSettings s(ini, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("SerialPorts/1")).toString(), QStringLiteral("/dev/ttyS0"));
    // The raw bytes are searched as well, because looking up single keys would not show a password
    // written under some other name.
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("abcdef"));
}

// A settings file that has grown over the years: the disk fills up in the middle of the
// new one, and the old one stays with all its settings.
TEST(FactoryPassword, AFullDiskKeepsTheOldSettingsFile) {
    QTemporaryDir dir;
    const QString ini = FactoryPasswordFile(dir.path());
    {
        QSettings s(ini, QSettings::IniFormat);
        // Thirty lines of 34 to 36 bytes plus the group header come to a little more than 1024
        // bytes, the limit used below. Fewer or shorter entries would let the new file fit.
        for (int i = 1; i <= 30; ++i) {
            s.setValue(QStringLiteral("SerialPorts/%1").arg(i),
                       QStringLiteral("/dev/serial/by-id/usb-adapter-%1").arg(i));
        }
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // Without this the test could pass for nothing: a file below the limit might be written whole,
    // and no interrupted write would be seen.
    ASSERT_GT(before.size(), 1024);
    QString reason;
    {
        // The object lives only for the save, so the reads and checks after the block run without
        // the limit.
        const testfs::FullDisk full(1024);
        EXPECT_FALSE(
            SaveFactoryPasswordHash(ini, HashFactoryPassword("abcdef", testIterations), &reason));
    }
    EXPECT_FALSE(reason.isEmpty());
    // The file was closed above and is opened again by name, so this reads whatever now stands at
    // the path, be it the old file or a replacement. The comparison covers every byte, not just
    // the settings.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Where the password in force comes from. An installed program takes it only from the
// system file, and only while nobody but its owner can have put it there; a user's own
// settings count for nothing then. A hash made with too few iterations counts as none.
TEST(FactoryPassword, InstalledProgramReadsOnlyTheSystemFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString settings = dir.filePath("settings");
    const QString etc = dir.filePath("etc-pelko");
    ASSERT_TRUE(QDir().mkpath(settings));
    ASSERT_TRUE(QDir().mkdir(etc));
    // Each source gets a hash of its own, so comparing the result with one of them tells where it
    // came from, not merely that some password was found.
    const QString user = HashFactoryPassword("user's own", testIterations);
    const QString system = HashFactoryPassword("the plant's", testIterations);
    // One iteration below the floor the cases use, 999 against 1000, so this pins the limit
    // itself.
    const QString weak = HashFactoryPassword("quick", testIterations - 1);
    // The user's hash stays in the settings for all the cases. An empty result for the installed
    // program therefore means it was passed over, not that it was absent.
    ASSERT_TRUE(SaveFactoryPasswordHash(FactoryPasswordFile(settings), user));

    // Files made by the test belong to the user running it, so that user plays the trusted owner.
    // Asking for me + 1 then gives a file of the wrong owner without a change of ownership, which
    // would need root.
    const uid_t me = ::geteuid();
    // Mode 0644: everybody may read, only the owner may write.
    const QFileDevice::Permissions closedFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Mode 0755: the same, with the search bits a directory needs.
    const QFileDevice::Permissions closedDir =
        closedFile | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Each refused case differs from the accepted "installed: the system file" in a single column,
    // so an empty result can only come from that column.
    const struct {
        const char* name;
        bool installed;
        QString systemHash; // empty: no system file
        uid_t owner;        // who must own it
        QFileDevice::Permissions fileMode;
        QFileDevice::Permissions dirMode;
        QString inForce;
    } cases[] = {
        {"build tree: the user's settings", false, system, me, closedFile, closedDir, user},
        {"installed, no system file: the user's hash is ignored",
         true,
         {},
         me,
         closedFile,
         closedDir,
         {}},
        {"installed: the system file", true, system, me, closedFile, closedDir, system},
        {"installed: a system file of another owner",
         true,
         system,
         me + 1,
         closedFile,
         closedDir,
         {}},
        {"installed: a system file others may write",
         true,
         system,
         me,
         closedFile | QFileDevice::WriteOther,
         closedDir,
         {}},
        {"installed: a directory others may write",
         true,
         system,
         me,
         closedFile,
         closedDir | QFileDevice::WriteGroup,
         {}},
        {"installed: too few iterations", true, weak, me, closedFile, closedDir, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = etc + "/factory-password";
        // All cases share one path. A file left by the case before would turn "no system file"
        // into a case with one.
        QFile::remove(file);
        if (!c.systemHash.isEmpty()) {
            QString error;
            ASSERT_TRUE(SaveSystemFactoryPassword(file, c.systemHash, &error))
                << error.toStdString();
            // The mode is set after the save, since writing the system file gives it a mode of its
            // own and would undo the one under test.
            ASSERT_TRUE(QFile::setPermissions(file, c.fileMode));
        }
        // Set in every round, not only where it differs, so the case after the group-writable
        // directory starts from 0755 again.
        ASSERT_TRUE(QFile::setPermissions(etc, c.dirMode));
        FactoryPasswordSource source;
        source.installed = c.installed;
        source.systemFile = file;
        source.settingsDirectory = settings;
        source.trustedOwner = c.owner;
        // Lowered to the test's count. With the default floor, hashes of 1000 iterations would
        // count as none and the accepted cases would come out empty.
        source.leastIterations = testIterations;
        EXPECT_EQ(FactoryPasswordInForce(source), c.inForce);
    }

    // The program's own floor: a hash of a single iteration is no password at all.
    ASSERT_TRUE(
        SaveFactoryPasswordHash(FactoryPasswordFile(settings), HashFactoryPassword("pasted", 1)));
    // leastIterations is deliberately not set here: the default is what is being tested.
    FactoryPasswordSource fromSettings;
    fromSettings.settingsDirectory = settings;
    EXPECT_EQ(FactoryPasswordInForce(fromSettings), QString());
    EXPECT_EQ(fromSettings.leastIterations, 600000);
}

// The command with scripted standard input, output and error.
struct ToolRun {
    // in holds the lines typed, in order, and terminal says whether the tool should believe it
    // talks to a person.
    explicit ToolRun(QStringList in = {}, bool terminal = false)
        : input(std::move(in)), interactive(terminal) {}
    QStringList input;
    bool interactive;
    QString out;
    QString err;
    // The short form for the settings directory only. What it does not set in the place keeps its
    // default.
    int Run(const QStringList& args, const QString& dir) {
        PasswordToolPlace place;
        place.settingsDirectory = dir;
        place.iterations = testIterations;
        return Run(args, place);
    }
    int Run(const QStringList& args, const PasswordToolPlace& place) {
        PasswordToolIo io;
        io.interactive = interactive;
        // A used-up script answers with a null string, which stands for end of input. An empty
        // line is a string that is empty but not null, and the tool tells the two apart: "No
        // password given." against "The password is empty."
        io.readLine = [this](const QString&) {
            return input.isEmpty() ? QString() : input.takeFirst();
        };
        io.print = [this](const QString& t) { out += t; };
        io.error = [this](const QString& t) { err += t; };
        return RunFactoryPasswordTool(args, place, io);
    }
};

TEST(FactoryPasswordCommand, SetsReplacesAndClears) {
    QTemporaryDir dir;
    const QString ini = FactoryPasswordFile(dir.path());
    // Without a terminal one line is enough, as the password is not asked a second time.
    ToolRun first({QStringLiteral("abcdef")});
    ASSERT_EQ(first.Run({}, dir.path()), 0) << first.err.toStdString();
    EXPECT_TRUE(FactoryPasswordMatches(LoadFactoryPasswordHash(ini), QStringLiteral("abcdef")));

    // --settings names the directory; on a terminal the password is asked twice.
    QTemporaryDir other;
    ToolRun second({QStringLiteral("ghijkl"), QStringLiteral("ghijkl")}, true);
    // The place passed in points to the other directory, so success here shows that --settings
    // overrides it. The check that nothing was created there completes the proof.
    ASSERT_EQ(second.Run({QStringLiteral("--settings"), dir.path()}, other.path()), 0);
    EXPECT_TRUE(FactoryPasswordMatches(LoadFactoryPasswordHash(ini), QStringLiteral("ghijkl")));
    EXPECT_FALSE(QFile::exists(FactoryPasswordFile(other.path())));

    // The script is empty: clearing must not ask for a password, or the run would end with the
    // error for missing input.
    ToolRun clear;
    ASSERT_EQ(clear.Run({QStringLiteral("--clear")}, dir.path()), 0);
    EXPECT_EQ(LoadFactoryPasswordHash(ini), QString());
}

TEST(FactoryPasswordCommand, RefusesWhatCouldNeverBeEntered) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        QStringList input;
        bool interactive;
        QStringList args;
        const char* error; // what the error output says
    } cases[] = {
        {"no input", {}, false, {}, "No password given."},
        {"empty line", {QString::fromLatin1("")}, false, {}, "The password is empty."},
        {"21 characters", {QString(21, QChar('a'))}, false, {}, "longer than 20 characters"},
        {"control character", {QStringLiteral("abc\tdef")}, false, {}, "control character"},
        {"repeated differently",
         {QStringLiteral("abcdef"), QStringLiteral("abcdeg")},
         true,
         {},
         "The two entries differ"},
        {"unknown option",
         {QStringLiteral("abcdef")},
         false,
         {QStringLiteral("--bogus")},
         "usage:"},
        {"missing directory",
         {QStringLiteral("abcdef")},
         false,
         {QStringLiteral("--settings"), dir.filePath("absent")},
         "does not exist"},
    };
    // The cases share one directory that must hold no hash after each of them, so a refusal that
    // had saved something first would be noticed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run(c.input, c.interactive);
        EXPECT_NE(run.Run(c.args, dir.path()), 0);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << run.err.toStdString();
        EXPECT_EQ(LoadFactoryPasswordHash(FactoryPasswordFile(dir.path())), QString());
    }
    // The longest password accepted, one character below the refused 21. It runs last because it
    // does store a hash, which would upset the empty check in the loop.
    ToolRun twenty({QString(20, QChar('a'))});
    EXPECT_EQ(twenty.Run({}, dir.path()), 0) << twenty.err.toStdString();
}

// For the installed program the command writes only the system file, and only as root;
// there it is readable by every user (the program runs as one) and changeable by root.
TEST(FactoryPasswordCommand, SystemFileOnlyAsRootForTheInstalledProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PasswordToolPlace place;
    place.installed = true;
    // The directory etc-pelko does not exist yet. The command has to create it, and its mode is
    // checked further down.
    place.systemFile = dir.filePath("etc-pelko/factory-password");
    place.iterations = testIterations;
    // The exit codes follow the help text: 2 for a wrong command line, 1 when nothing was changed.
    // Being no root is the latter, since the command line itself was right.
    const struct {
        const char* name;
        QStringList args;
        bool root;
        int code;
        const char* says;
    } refused[] = {
        {"the user's settings", {}, false, 2, "sudo pelko-factory-password --system"},
        {"not root", {"--system"}, false, 1, "must be run as root"},
        {"both places", {"--system", "--settings", dir.path()}, true, 2, "exclude each other"},
    };
    for (const auto& c : refused) {
        // Being root is passed in as a plain value, so both sides can be tested by an ordinary
        // user.
        place.root = c.root;
        ToolRun run({QStringLiteral("abcdef")});
        EXPECT_EQ(run.Run(c.args, place), c.code) << c.name;
        EXPECT_TRUE(run.err.contains(c.says)) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(place.systemFile)) << c.name;
    }

    place.root = true;
    // With this mask a new file would normally end up at most 0600 and a new directory 0700, so
    // the modes expected below appear only if the command sets them explicitly.
    const mode_t saved = ::umask(077); // root's umask may be strict; users must still read
    ToolRun set({QStringLiteral("abcdef")});
    // The result is kept and checked only after the mask is restored. The mask belongs to the
    // whole process, and an assertion leaving the test early would pass it on to later tests.
    const int code = set.Run({"--system"}, place);
    ::umask(saved);
    ASSERT_EQ(code, 0) << set.err.toStdString();
    EXPECT_EQ(testfs::FileMode(place.systemFile), 0644);
    EXPECT_EQ(testfs::FileMode(dir.filePath("etc-pelko")), 0755);
    // The way back: what the command wrote must also pass the owner, mode and iteration checks of
    // the reading side.
    FactoryPasswordSource source;
    source.installed = true;
    source.systemFile = place.systemFile;
    source.trustedOwner = ::geteuid();
    source.leastIterations = testIterations;
    EXPECT_TRUE(FactoryPasswordMatches(FactoryPasswordInForce(source), "abcdef"));

    ToolRun clear;
    ASSERT_EQ(clear.Run({"--system", "--clear"}, place), 0) << clear.err.toStdString();
    // Clearing removes the system file altogether instead of leaving an empty one behind.
    EXPECT_FALSE(QFile::exists(place.systemFile));
}

TEST(FactoryPasswordCommand, HelpNamesTheLimitAndTheExitStatus) {
    ToolRun help;
    // No directory is given, so the help must be printed before any place is looked at.
    ASSERT_EQ(help.Run({"--help"}, QString()), 0);
    for (const char* part :
         {"1 to 20 characters", "--system", "/etc/pelko/factory-password",
          "Exit status: 0 done; 1 nothing was changed", "2 wrong command line"}) {
        EXPECT_TRUE(help.out.contains(part)) << part;
    }
}

} // namespace
