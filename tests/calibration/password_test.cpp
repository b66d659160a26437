// The factory password: only a salted hash is stored, it is checked against what the
// operator types, and the maintainer command sets it from standard input.

#include "calibration/factorypassword.h"
#include "calibration/factorypasswordtool.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

using namespace calibration;

// The count the program uses is what makes guessing slow; its checks here need not be slow.
constexpr int testIterations = 1000;

TEST(FactoryPassword, StoredFormHoldsNoPasswordAndMatchesOnlyIt) {
    const QString stored = HashFactoryPassword(QStringLiteral("abcdef"), testIterations);
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$1000$"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("abcdef")));
    EXPECT_TRUE(IsFactoryPasswordHash(stored));

    const struct {
        const char* entered;
        bool matches;
    } cases[] = {{"abcdef", true},   {"ABCDEF", false}, {"abcde", false},
                 {"abcdefg", false}, {"", false},       {" abcdef", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(FactoryPasswordMatches(stored, QString::fromLatin1(c.entered)), c.matches)
            << c.entered;
    }
    // A fresh salt every time: the same password never gives the same stored form.
    EXPECT_NE(HashFactoryPassword(QStringLiteral("abcdef"), testIterations), stored);
}

TEST(FactoryPassword, MalformedStoredFormsMatchNothing) {
    const QString good = HashFactoryPassword(QStringLiteral("abcdef"), testIterations);
    const QStringList parts = good.split('$');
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
        QSettings s(ini, QSettings::IniFormat);
        s.setValue(QStringLiteral("SerialPorts/1"), QStringLiteral("/dev/ttyS0"));
    }
    EXPECT_EQ(LoadFactoryPasswordHash(ini), QString());
    const QString stored = HashFactoryPassword(QStringLiteral("abcdef"), testIterations);
    ASSERT_TRUE(SaveFactoryPasswordHash(ini, stored));
    EXPECT_EQ(LoadFactoryPasswordHash(ini), stored);
    QSettings s(ini, QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("SerialPorts/1")).toString(), QStringLiteral("/dev/ttyS0"));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("abcdef"));
}

// The command with scripted standard input, output and error.
struct ToolRun {
    explicit ToolRun(QStringList in = {}, bool terminal = false)
        : input(std::move(in)), interactive(terminal) {}
    QStringList input;
    bool interactive;
    QString out;
    QString err;
    int Run(const QStringList& args, const QString& dir) {
        PasswordToolIo io;
        io.interactive = interactive;
        io.readLine = [this](const QString&) {
            return input.isEmpty() ? QString() : input.takeFirst();
        };
        io.print = [this](const QString& t) { out += t; };
        io.error = [this](const QString& t) { err += t; };
        return RunFactoryPasswordTool(args, dir, io, testIterations);
    }
};

TEST(FactoryPasswordCommand, SetsReplacesAndClears) {
    QTemporaryDir dir;
    const QString ini = FactoryPasswordFile(dir.path());
    ToolRun first({QStringLiteral("abcdef")});
    ASSERT_EQ(first.Run({}, dir.path()), 0) << first.err.toStdString();
    EXPECT_TRUE(FactoryPasswordMatches(LoadFactoryPasswordHash(ini), QStringLiteral("abcdef")));

    // --settings names the directory; on a terminal the password is asked twice.
    QTemporaryDir other;
    ToolRun second({QStringLiteral("ghijkl"), QStringLiteral("ghijkl")}, true);
    ASSERT_EQ(second.Run({QStringLiteral("--settings"), dir.path()}, other.path()), 0);
    EXPECT_TRUE(FactoryPasswordMatches(LoadFactoryPasswordHash(ini), QStringLiteral("ghijkl")));
    EXPECT_FALSE(QFile::exists(FactoryPasswordFile(other.path())));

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolRun run(c.input, c.interactive);
        EXPECT_NE(run.Run(c.args, dir.path()), 0);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.error))) << run.err.toStdString();
        EXPECT_EQ(LoadFactoryPasswordHash(FactoryPasswordFile(dir.path())), QString());
    }
    ToolRun twenty({QString(20, QChar('a'))});
    EXPECT_EQ(twenty.Run({}, dir.path()), 0) << twenty.err.toStdString();
}

} // namespace
