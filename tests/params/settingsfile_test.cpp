// The program's settings file changed line by line and written whole, and the modes of
// the files written: what QSettings reads back, which lines stay, a full disk.

#include "params/inifile.h"
#include "params/wholefile.h"
#include "tests/filemode.h"
#include "tests/fulldisk.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using params::IniChange;

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Whatever a value holds (a device path with a comma, blanks, quotes, backslashes, a
// leading '@', text beyond ASCII, control characters), QSettings reads back that text.
TEST(SettingsFile, QSettingsReadsBackEveryValueAsWritten) {
    const QString values[] = {
        "/dev/ttyS0",
        "/dev/serial/by-id/usb-FTDI_FT232R,port0",
        "a;b # c",
        "  padded  ",
        "say \"hi\"",
        "C:\\dir\\x",
        "@ByteArray(x)",
        "@@",
        QString::fromUtf8("Ger\xc3\xa4t \xe2\x82\xac"),
        QString::fromLatin1("tab\tnew\nline\x01"
                            "F\x7f"),
        "",
        "pbkdf2-sha256$600000$c2FsdA==$a2V5+/=",
        // Lone surrogates, as QSettings reads an octal escape such as \155555 of a file
        // edited by hand, beside a pair (an emoji) and a digit after them.
        QString(QChar(0xdb6d)) + "\\\"" + QChar(0xdc01) + QString::fromUtf8("\xf0\x9f\x98\x80") +
            "5",
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const QString& value : values) {
        SCOPED_TRACE(value.toStdString());
        // A file of its own for each: QSettings keeps what it read of a file.
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(n++));
        QString error;
        ASSERT_TRUE(params::ChangeIniFile(path, {{"Group", "key", value}}, &error))
            << error.toStdString();
        const QSettings settings(path, QSettings::IniFormat);
        EXPECT_EQ(settings.status(), QSettings::NoError);
        EXPECT_EQ(settings.value("Group/key").typeId(), QMetaType::QString);
        EXPECT_EQ(settings.value("Group/key").toString(), value) << ReadAll(path).toStdString();
    }
}

// Each change touches only its own lines: comments, other groups and a value over two
// lines stay byte for byte.
TEST(SettingsFile, ChangesTouchOnlyTheirOwnLines) {
    const QByteArray ports = "; written by hand\n"
                             "[SerialPorts]\n"
                             "1=/dev/ttyS0\n"
                             "3=/dev/ttyUSB0\n"
                             "\n"
                             "[Link]\n"
                             "ReconnectAutomatically=true\n"
                             "\n"
                             "[Other]\n"
                             "text=\"over\n"
                             "two lines\"\n";
    const struct {
        const char* name;
        QByteArray before;
        QList<IniChange> changes;
        QByteArray after;
    } cases[] = {
        {"a new group goes at the end",
         ports,
         {{"Calibration", "factoryPassword", "h$1"}},
         ports + "\n[Calibration]\nfactoryPassword=\"h$1\"\n"},
        {"a value is replaced where it stands",
         ports,
         {{"Link", "ReconnectAutomatically", "false"}},
         QByteArray(ports).replace("Automatically=true", "Automatically=\"false\"")},
        {"a new key follows the group's last key",
         ports,
         {{"SerialPorts", "4", "/dev/x"}},
         QByteArray(ports).replace("ttyUSB0\n", "ttyUSB0\n4=\"/dev/x\"\n")},
        {"a key goes, its group stays",
         ports,
         {{"SerialPorts", "1", "", true}},
         QByteArray(ports).replace("1=/dev/ttyS0\n", "")},
        {"a group is replaced at the end",
         ports,
         {{"SerialPorts", "", "", true},
          {"SerialPorts", "1", "/dev/a"},
          {"SerialPorts", "2", "/dev/b"}},
         ports.mid(ports.indexOf("[Link]")).prepend("; written by hand\n") +
             "\n[SerialPorts]\n1=\"/dev/a\"\n2=\"/dev/b\"\n"},
        {"the same key in another group stays",
         "[A]\nk=1\n[B]\nk=2\n",
         {{"B", "k", "3"}},
         "[A]\nk=1\n[B]\nk=\"3\"\n"},
        {"a key written twice is left once",
         "[A]\nk=1\nk=2\n",
         {{"A", "k", "3"}},
         "[A]\nk=\"3\"\n"},
        {"windows line ends stay",
         "[A]\r\nk=1\r\nj=2\r\n",
         {{"A", "k", "3"}},
         "[A]\r\nk=\"3\"\r\nj=2\r\n"},
        {"a last line without its end gets one",
         "[A]\nk=1",
         {{"B", "k", "2"}},
         "[A]\nk=1\n\n[B]\nk=\"2\"\n"},
        {"an empty file", "", {{"A", "k", "1"}}, "[A]\nk=\"1\"\n"},
        {"a key inside a comment is not a key",
         "[A]\n;k=1\n",
         {{"A", "k", "2"}},
         "[A]\nk=\"2\"\n;k=1\n"},
        {"a group header without its closing bracket is a group",
         "[A]\nk=1\n[B\nj=2\n",
         {{"A", "x", "3"}},
         "[A]\nk=1\nx=\"3\"\n[B\nj=2\n"},
        {"a quote left open to the end is closed before what follows",
         "[A]\nk=\"open\n",
         {{"B", "k", "2"}},
         "[A]\nk=\"open\n\"\n\n[B]\nk=\"2\"\n"},
        {"a '[' behind another control character is no group",
         "[A]\nk=1\n\v[B]\n",
         {{"B", "j", "2"}},
         "[A]\nk=1\n\v[B]\n\n[B]\nj=\"2\"\n"},
        {"a line continued at the end does not join what follows",
         "[A]\nk=a\\\r\n",
         {{"A", "j", "2"}},
         "[A]\nk=a\\\r\n\nj=\"2\"\n"},
        {"a lone backslash at the end does not join what follows",
         "[A]\nk=a\\",
         {{"A", "j", "2"}},
         "[A]\nk=a\\\n\nj=\"2\"\n"},
        {"a line continued over a lone CR at the end does not join what follows",
         "[A]\nk=a\\\r",
         {{"A", "j", "2"}},
         "[A]\nk=a\\\r\rj=\"2\"\n"},
        {"a line continued over LF CR at the end does not join what follows",
         "[A]\nk=a\\\n\r",
         {{"A", "j", "2"}},
         "[A]\nk=a\\\n\r\rj=\"2\"\n"},
        {"a backslash before LF CR joins the next line to its value",
         "[A]\nk=a\\\n\rj=1\n",
         {{"A", "j", "2"}},
         "[A]\nk=a\\\n\rj=1\nj=\"2\"\n"},
    };
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        const QByteArray after = params::ChangeIniText(c.before, c.changes);
        EXPECT_EQ(after, c.after) << c.name;
        // What was set is what QSettings reads (a file of its own name each time: QSettings
        // may keep its reading of a file whose size and time look unchanged).
        const QString file = dir.filePath(QString::number(&c - cases) + ".ini");
        WriteAll(file, after);
        const QSettings settings(file, QSettings::IniFormat);
        for (const IniChange& change : c.changes) {
            if (!change.remove && !change.key.isEmpty()) {
                EXPECT_EQ(settings.value(change.group + '/' + change.key).toString(), change.value)
                    << c.name;
            }
        }
    }
}

// A disk that fills up in the middle of the file: the change is refused with the
// system's reason, and the old file stays as it was, nothing left beside it.
TEST(SettingsFile, AFullDiskLeavesTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("PelkoScope.ini");
    QByteArray before = "[SerialPorts]\n";
    for (int i = 1; before.size() < 1100; ++i) {
        before += QByteArray::number(i) + "=/dev/serial/by-id/usb-adapter-" +
                  QByteArray::number(i) + "\n";
    }
    WriteAll(path, before);
    QString error;
    {
        const testfs::FullDisk full(1024);
        EXPECT_FALSE(
            params::ChangeIniFile(path, {{"Link", "ReconnectAutomatically", "true"}}, &error));
    }
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"PelkoScope.ini"});
}

// Settings are for their owner only, whatever the umask and whatever mode an older file
// had; a file every user must read (the system's factory password) is readable by all
// even under a strict umask; other files keep the system's defaults.
TEST(SettingsFile, FilesGetTheModeTheirUseAsks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString existing = dir.filePath("old.ini");
    WriteAll(existing, "[A]\nk=1\n");
    ASSERT_TRUE(QFile::setPermissions(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup |
                                                    QFileDevice::ReadOther));
    const struct {
        const char* name;
        mode_t umask;
        params::FileAccess access;
        int mode;
    } cases[] = {
        {"new.cfg", 0, params::FileAccess::OwnerOnly, 0600},
        {"old.ini", 022, params::FileAccess::OwnerOnly, 0600},
        {"system", 077, params::FileAccess::EveryoneReads, 0644},
        {"plain", 022, params::FileAccess::Default, 0644},
    };
    for (const auto& c : cases) {
        const mode_t saved = ::umask(c.umask);
        const bool written =
            params::WriteWholeFile(dir.filePath(c.name), "bytes\n", nullptr, c.access);
        ::umask(saved);
        ASSERT_TRUE(written) << c.name;
        EXPECT_EQ(testfs::FileMode(dir.filePath(c.name)), c.mode) << c.name;
    }
    const mode_t saved = ::umask(0);
    const bool changed = params::ChangeIniFile(dir.filePath("fresh.ini"), {{"A", "k", "v"}});
    ::umask(saved);
    ASSERT_TRUE(changed);
    EXPECT_EQ(testfs::FileMode(dir.filePath("fresh.ini")), 0600);
}

} // namespace
