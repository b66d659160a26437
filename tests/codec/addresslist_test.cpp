/*
 * Checks the remembered address list from its bytes up to its file: FormatAddressList and
 * ParseAddressList convert between a list and fixed records of 102 bytes, AddressEntered reorders
 * the list, and the last test goes through a real file. The first entry is the most recent one and
 * ten are kept. Addresses and Record build inputs and expected bytes without calling the code
 * under test. The file test points the global program paths at a temporary directory, so it has to
 * set them before loading or saving.
 */
#include "link/addresslist.h"

#include "program/programpaths.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// The numbers start at 1 and differ, so a lost or swapped entry shows up when lists are compared.
QStringList Addresses(int count, const char* prefix = "10.0.0.") {
    QStringList list;
    for (int i = 1; i <= count; ++i) {
        list.append(prefix + QString::number(i));
    }
    return list;
}

// A record as the writer lays it out: text, zero bytes up to 100, CR LF.
QByteArray Record(const QByteArray& text) {
    // The text may have at most 100 bytes for the record to come out at 102: "host" gets 96 zero
    // bytes.
    return text + QByteArray(100 - text.size(), '\0') + "\r\n";
}

TEST(AddressListFile, RecordsReadBackAsWritten) {
    for (int count : {1, 2, 9, 10}) {
        SCOPED_TRACE(count);
        const QStringList entries = Addresses(count);
        const QByteArray bytes = link::FormatAddressList(entries);
        EXPECT_EQ(bytes.size(), 102 * count);
        EXPECT_EQ(bytes.first(102), Record("10.0.0.1"));
        EXPECT_EQ(link::ParseAddressList(bytes), entries);
    }
}

TEST(AddressListFile, WriterKeepsTenRecordsOfStorableText) {
    QStringList entries = Addresses(11);
    // The 150 characters are cut to 99, which leaves one zero byte in the 100-byte field to end
    // the text. The eleventh address is left out, so the size is 10 * 102 = 1020.
    entries[1] = QString(150, QChar(u'n'));
    const QByteArray bytes = link::FormatAddressList(entries);
    EXPECT_EQ(bytes.size(), 1020);
    EXPECT_EQ(bytes.sliced(102, 102), Record(QByteArray(99, 'n')));
    EXPECT_EQ(bytes.last(102), Record("10.0.0.10"));
}

TEST(ParseAddressList, FollowsLinesAndSizes) {
    struct Case {
        const char* name;
        // A byte array with its own size, because the records contain zero bytes that would end a
        // C string.
        QByteArray bytes;
        QStringList entries;
    } cases[] = {
        {"60 bytes hold no line", Record("host").first(60), {}},
        {"101 bytes hold one line", Record("host").first(101), {"host"}},
        {"empty records are skipped", Record("a") + Record("") + Record("b"), {"a", "b"}},
        {"text of 100 characters without a zero",
         QByteArray(100, 'q') + "\r\n" + Record("next"),
         {QString(100, QChar(u'q')), "next"}},
        {"long line cut at 100, rest skipped",
         QByteArray(150, 'q') + "\n" + Record("next"),
         {QString(100, QChar(u'q')), "next"}},
        {"LF-only records of 101 bytes",
         Record("a").chopped(2) + "\n" + Record("b").chopped(2) + "\n",
         {"a", "b"}},
        {"text after a zero byte is not part of the entry",
         Record(QByteArray("ab\0cd", 5)),
         {"ab"}},
        {"Latin-1 text", Record("h\xF6st"), {QString::fromUtf8("h\u00F6st")}},
        {"the ten most recent of twelve",
         link::FormatAddressList(Addresses(10)) + Record("old-11") + Record("old-12"),
         Addresses(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(link::ParseAddressList(c.bytes), c.entries);
    }
}

// The reader sees only the bytes it is given, even when memory after them holds more text.
TEST(ParseAddressList, StopsAtTheEndOfItsBytes) {
    QByteArray memory = QByteArray(200, 'q') + "\n" + "tail";
    // Taken before the Z bytes are added: 200 + 1 + 4 = 205.
    const qsizetype fileSize = memory.size();
    memory += QByteArray(200, 'Z');
    // The view is made after the append, which may move the buffer and leave an earlier pointer
    // dangling.
    const QByteArrayView file(memory.constData(), fileSize);
    EXPECT_EQ(link::ParseAddressList(file), QStringList({QString(100, QChar(u'q')), "tail"}));
}

// Entered text is cut to its stored form before it is compared: 130 z become 99 z and match the
// entry already there, so no second copy appears. Moving the tenth entry of a full list up loses
// nothing, while a new text pushes the tenth out.
TEST(AddressEntered, MovesToTopAndKeepsTen) {
    struct Case {
        const char* name;
        QStringList before;
        QString text;
        QStringList after;
    } cases[] = {
        {"third entry moves to the top", {"a", "b", "c", "d"}, "c", {"c", "a", "b", "d"}},
        {"first entry stays", {"a", "b"}, "a", {"a", "b"}},
        {"new entry on an empty list", {}, "a", {"a"}},
        {"eleventh new entry drops the oldest", Addresses(10), "new",
         QStringList{"new"} + Addresses(9)},
        {"entry already tenth in a full list", Addresses(10), "10.0.0.10",
         QStringList{"10.0.0.10"} + Addresses(9)},
        {"duplicates from a file collapse", {"a", "b", "a"}, "a", {"a", "b"}},
        {"empty text changes nothing", Addresses(10), "", Addresses(10)},
        {"comparison is exact", {"Host"}, "host", {"host", "Host"}},
        {"over-long text stored as written",
         {QString(99, QChar(u'z'))},
         QString(130, QChar(u'z')),
         {QString(99, QChar(u'z'))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList after = link::AddressEntered(c.before, c.text);
        EXPECT_EQ(after, c.after);
        // What the panel shows is what the next start reads from the file.
        EXPECT_EQ(link::ParseAddressList(link::FormatAddressList(after)), after);
    }
}

TEST(AddressListFile, ReadAndWriteThroughProgramPaths) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    program::SetProgramPaths(dir.path());
    EXPECT_TRUE(link::LoadAddressList().isEmpty()) << "no file yet";

    const QStringList entries = link::AddressEntered(Addresses(10), "sensor-2");
    ASSERT_TRUE(link::SaveAddressList(entries));
    QFile file(program::programPaths.ipComboBoxFileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.size(), 1020);
    EXPECT_EQ(link::LoadAddressList(), entries);

    // The parent directory does not exist, and the writer reports failure instead of creating it.
    EXPECT_FALSE(link::WriteAddressListFile(dir.filePath("missing/IPComboBox.cfg"), entries));
    EXPECT_TRUE(link::ReadAddressListFile(dir.path()).isEmpty()) << "a directory";
    program::ResetProgramPaths();
}

} // namespace
