/*
 * Checks the connection settings on their way between a five-line text, the ComSettings struct, a
 * file and the global link::linkState. The lines hold, in order, comprotocol, comport, baudrate,
 * ipBuf and portNumStr; parsing begins with start values and replaces one field for each line it
 * reaches. DecimalValue supplies the tolerant number reading, and BaudFromIndex turns the stored
 * index into a rate. The linkState test changes globals and resets them at its end.
 */
#include "link/comsettings.h"

#include "program/programpaths.h"
#include "link/baudrate.h"
#include "link/linkstate.h"
#include "tests/fulldisk.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace {

using link::ComSettings;

// Compares field by field with EXPECT, so one failure names its field and the others are still
// checked.
void ExpectSettings(const ComSettings& actual, const ComSettings& expected) {
    EXPECT_EQ(actual.comprotocol, expected.comprotocol);
    EXPECT_EQ(actual.comport, expected.comport);
    EXPECT_EQ(actual.baudrate, expected.baudrate);
    EXPECT_EQ(actual.ipBuf, expected.ipBuf);
    EXPECT_EQ(actual.portNumStr, expected.portNumStr);
}

// Without a size the text ends at its first zero byte; a caller whose text contains zero bytes has
// to pass the size.
QByteArray CfgBytes(const char* text, qsizetype size = -1) {
    return size < 0 ? QByteArray(text) : QByteArray(text, size);
}

// Blanks are skipped, one sign is accepted and digits are read up to the first other character, so
// "- 5" and "0x1F" both give 0. Leading zeros do not mean octal. Values outside the 32-bit range
// stop at its limits.
TEST(DecimalValue, ReadsLikeAtoi) {
    struct Case {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"42", 42},
        {"  \t42", 42},
        {"\n\v\f\r 8", 8},
        {"+5", 5},
        {"-17", -17},
        {"12abc", 12},
        {"- 5", 0},
        {"0x1F", 0},
        {"007", 7},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The overloads for bytes and for QString must agree on each text.
        EXPECT_EQ(link::DecimalValue(QByteArrayView(c.text)), c.value);
        EXPECT_EQ(link::DecimalValue(QString::fromLatin1(c.text)), c.value);
    }
}

// Number lines end up in 16 bits: -1 becomes 65535, and 120 ones, held at 2147483647 by
// DecimalValue, also leave 65535. Blanks are ignored around numbers but kept in the two texts. An
// empty line sets its field to 0 or empty text, whereas a line that is absent leaves the start
// value. Address text is limited to 255 characters and port text to 31.
TEST(ParseComSettings, ReadsTheFiveLines) {
    const QString longAddress(255, QChar(u'a'));
    struct Case {
        const char* name;
        QByteArray bytes;
        ComSettings expected;
    } cases[] = {
        {"CR LF", "1\r\n3\r\n4\r\nsensor.local\r\n10001\r\n", {1, 3, 4, "sensor.local", "10001"}},
        {"LF only", "1\n3\n4\nsensor.local\n10001\n", {1, 3, 4, "sensor.local", "10001"}},
        {"no end after line 5", "0\r\n2\r\n0\r\n10.0.0.7\r\n502", {0, 2, 0, "10.0.0.7", "502"}},
        {"line 3 not a number", "0\r\n1\r\nabc\r\nhost\r\n1\r\n", {0, 1, 0, "host", "1"}},
        {"blanks, signs and trailing text",
         "  +1\r\n\t 7x\r\n-1\r\n h \r\n 80 \r\n",
         {1, 7, 65535, " h ", " 80 "}},
        {"empty lines read as 0 and empty", "\r\n\r\n\r\n\r\n\r\n", {0, 0, 0, "", ""}},
        // Lines the file does not reach keep the start values.
        {"empty file", "", {0, 1, 1, "", ""}},
        {"ends after line 2", "1\r\n5\r\n", {1, 5, 1, "", ""}},
        {"ends inside line 4", "0\r\n2\r\n3\r\n192.168", {0, 2, 3, "192.168", ""}},
        {"zero byte ends a text",
         CfgBytes("1\r\n1\r\n1\r\nab\0cd\r\n5\0\r\n", 19),
         {1, 1, 1, "ab", "5"}},
        {"Latin-1 text",
         "1\r\n1\r\n1\r\ncaf\xE9\r\n1\r\n",
         {1, 1, 1, QString::fromUtf8("caf\u00E9"), "1"}},
        // Each line is cut at its limit and the rest of it skipped, so the next line is
        // still the next setting.
        {"address of 300 characters",
         "1\r\n4\r\n2\r\n" + QByteArray(300, 'a') + "\r\n502\r\n",
         {1, 4, 2, longAddress, "502"}},
        {"port of 40 characters",
         "1\r\n4\r\n2\r\nh\r\n" + QByteArray(40, '9') + "\r\n",
         {1, 4, 2, "h", QString(31, QChar(u'9'))}},
        {"number line of 120 characters",
         QByteArray(120, '1') + "\r\n4\r\n2\r\n",
         {65535, 4, 2, "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSettings(link::ParseComSettings(c.bytes), c.expected);
    }
}

TEST(FormatComSettings, WritesFiveCrLfLines) {
    EXPECT_EQ(link::FormatComSettings({1, 3, 4, "sensor.local", "10001"}),
              "1\r\n3\r\n4\r\nsensor.local\r\n10001\r\n");
    // Empty texts still get their line ends, so the file keeps five lines.
    EXPECT_EQ(link::FormatComSettings({0, 65535, 0, "", ""}), "0\r\n65535\r\n0\r\n\r\n\r\n");

    // A text that would not fit the 100-byte line or would break the line is cut.
    const QByteArray bytes =
        link::FormatComSettings({0, 1, 1, QString(120, QChar(u'x')), "80\r\n9"});
    // The port text stops at its CR; otherwise the 9 would become a sixth line. The writer's limit
    // of 99 is lower than the 255 the reader accepts for an address, so a longer address that was
    // read comes back shorter after saving.
    EXPECT_EQ(bytes, "0\r\n1\r\n1\r\n" + QByteArray(99, 'x') + "\r\n80\r\n");
}

TEST(ComSettingsFile, RoundTripsThroughTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ComSettings.cfg");
    // The cases share one path, so each write after the first also has to replace an existing
    // file. The longest texts, 99 and 31 characters, are the largest that pass both the writer's
    // and the reader's limits unchanged.
    struct Case {
        const char* name;
        ComSettings settings;
    } cases[] = {
        {"serial", {0, 3, 4, "", ""}},
        {"TCP", {1, 1, 1, "192.168.100.20", "10001"}},
        {"longest texts", {1, 12, 2, QString(99, QChar(u'h')), QString(31, QChar(u'7'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(link::WriteComSettingsFile(path, c.settings));
        const std::optional<ComSettings> read = link::ReadComSettingsFile(path);
        // Stops the test here, since dereferencing an empty optional is undefined.
        ASSERT_TRUE(read.has_value());
        ExpectSettings(*read, c.settings);
    }
}

TEST(ComSettingsFile, MissingOrUnusablePaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing file gives no value at all, unlike empty bytes, which parse to the start values.
    EXPECT_FALSE(link::ReadComSettingsFile(dir.filePath("ComSettings.cfg")).has_value());
    EXPECT_FALSE(link::ReadComSettingsFile(dir.path()).has_value()) << "a directory";
    EXPECT_FALSE(link::WriteComSettingsFile(dir.filePath("no/such/dir/ComSettings.cfg"), {}));

    // A failed write leaves what was there.
    const QString path = dir.filePath("ComSettings.cfg");
    // A directory holding the file's name makes the write fail without needing a full disk.
    ASSERT_TRUE(QDir(dir.path()).mkdir("ComSettings.cfg"));
    EXPECT_FALSE(link::WriteComSettingsFile(path, {}));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// A write that fails part-way (here: the disk is full) leaves the old file whole and no
// half-written file beside it.
TEST(ComSettingsFile, FailedWriteKeepsTheOldFile) {
    SKIP_WITHOUT_FULL_DISK();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("ComSettings.cfg");
    ASSERT_TRUE(link::WriteComSettingsFile(path, {1, 2, 3, "old-sensor", "10001"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    // Closed so that the same object can open the path again below and read whatever the name
    // refers to after the failed write.
    file.close();
    {
        // Lives only in this block, so the checks that follow run after it is gone.
        const testfs::FullDisk full;
        EXPECT_FALSE(link::WriteComSettingsFile(path, {0, 4, 1, "a-longer-new-sensor", "502"}));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ComSettings.cfg"});
}

// The start-up read and the accept button's write work on link::linkState.
TEST(ComSettingsRecords, LoadAndSaveUseLinkState) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    program::SetProgramPaths(dir.path());
    link::ResetLinkState();
    // These values differ from the start values 0, 1 and 1, so the reset made by the failed load
    // is visible. That load still returns false and leaves ipBuf alone.
    link::linkState.comprotocol = 1;
    link::linkState.comport = 9;
    link::linkState.baudrate = 4;
    link::linkState.ipBuf = "kept";

    EXPECT_FALSE(link::LoadComSettings()) << "no file yet";
    EXPECT_EQ(link::linkState.comprotocol, 0);
    EXPECT_EQ(link::linkState.comport, 1);
    EXPECT_EQ(link::linkState.baudrate, 1);
    EXPECT_EQ(link::linkState.ipBuf, "kept");

    link::linkState = {};
    link::linkState.comprotocol = 1;
    link::linkState.comport = 2;
    link::linkState.baudrate = 3;
    link::linkState.ipBuf = "sensor-7";
    link::linkState.portNumStr = "10001";
    ASSERT_TRUE(link::SaveComSettings());
    QFile file(program::programPaths.conSettingsFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "1\r\n2\r\n3\r\nsensor-7\r\n10001\r\n");

    // Cleared so that the values checked next can only come from the file.
    link::linkState = {};
    EXPECT_TRUE(link::LoadComSettings());
    EXPECT_EQ(link::linkState.comprotocol, 1);
    EXPECT_EQ(link::linkState.comport, 2);
    EXPECT_EQ(link::linkState.baudrate, 3);
    EXPECT_EQ(link::linkState.ipBuf, "sensor-7");
    EXPECT_EQ(link::linkState.portNumStr, "10001");

    link::ResetLinkState();
    program::ResetProgramPaths();
}

// An index outside 0 to 4 gives 19200, the same rate as index 1, which is also the start value of
// baudrate. 65535 is what a line holding -1 parses to.
TEST(BaudFromIndex, MapsTheFiveIndexesAndFallsBackTo19200) {
    struct Case {
        int index;
        int32_t baud;
    } cases[] = {{0, 9600},  {1, 19200}, {2, 38400},     {3, 57600}, {4, 115200},
                 {5, 19200}, {7, 19200}, {65535, 19200}, {-1, 19200}};
    for (const Case& c : cases) {
        EXPECT_EQ(link::BaudFromIndex(c.index), c.baud) << "index " << c.index;
    }
    // Line 3 "abc" reads as index 0.
    EXPECT_EQ(link::BaudFromIndex(link::ParseComSettings("0\r\n1\r\nabc\r\n").baudrate), 9600);
}

} // namespace
