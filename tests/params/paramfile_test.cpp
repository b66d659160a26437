// Parameter file: the 140-line format, the reader's refusals and the whole-or-nothing write.

#include "params/conversions.h"
#include "params/paramfile.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using params::ParaBlock;
using params::SensorParameters;

// A block whose words differ from each other, so that a word landing on the wrong line shows.
ParaBlock DistinctBlock() {
    ParaBlock words{};
    for (size_t i = 0; i < words.size(); ++i) {
        // The step of 467 keeps all 140 values distinct without wrapping: the loop's last word, i
        // = 139, is 139 * 467 + 3 = 64916, still inside 16 bits.
        words[i] = static_cast<uint16_t>(i * 467 + 3);
    }
    // Puts the largest value a word can hold on the last line, so the upper limit and a number
    // filling all five columns are covered too.
    words[139] = 65535;
    return words;
}

// The file contents of a block with each word on its own line, written by hand.
QByteArray Lines(const ParaBlock& words, const char* lineEnd, bool rightAligned = true) {
    QByteArray bytes;
    for (uint16_t word : words) {
        const QByteArray number = QByteArray::number(word);
        // Padding brings shorter numbers to five characters; the left-aligned form puts the blanks
        // between the number and the line end, which the reader has to skip.
        bytes += (rightAligned ? number.rightJustified(5) : number.leftJustified(5)) + lineEnd;
    }
    return bytes;
}

// Checks the writer against text built separately by Lines and against literal bytes, so an error
// common to both builders would still show at the start or end of the file.
TEST(FormatParaFile, WritesOneFiveWideWordPerCrLfLine) {
    const ParaBlock words = DistinctBlock();
    const QByteArray bytes = params::FormatParaFile(words.data());
    // Five characters plus CR and LF make 7 bytes a line, 980 in all. The refusal cases rely on
    // this fixed width to find a line by its offset.
    EXPECT_EQ(bytes.size(), 140 * 7);
    EXPECT_EQ(bytes, Lines(words, "\r\n"));
    EXPECT_TRUE(bytes.startsWith("    3\r\n  470\r\n  937\r\n"));
    EXPECT_TRUE(bytes.endsWith("65535\r\n"));
}

TEST(ParseParaFile, ReadsTheNumbersWhateverTheLayout) {
    const ParaBlock words = DistinctBlock();
    QByteArray oneLine;
    for (uint16_t word : words) {
        // Blank and tab together leave two separators between numbers and some after the last one,
        // with no line end anywhere.
        oneLine += QByteArray::number(word) + " \t";
    }
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"as written", params::FormatParaFile(words.data())},
        {"left aligned", Lines(words, "\r\n", false)},
        {"LF only", Lines(words, "\n")},
        {"no end after the last line", Lines(words, "\n").chopped(1)},
        {"all on one line", oneLine},
        {"leading zeros", Lines(words, "\r\n").replace("    3\r\n", "00003\r\n")},
        {"anything after the 140th number", Lines(words, "\r\n") + "141\r\nnotes: line 1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const params::ParaFileRead read = params::ParseParaFile(c.bytes);
        ASSERT_TRUE(read.ok) << read.reason.toStdString();
        EXPECT_EQ(read.words, words);
        // A successful read must leave the reason empty, so text there always goes with a refusal
        // in these tests.
        EXPECT_TRUE(read.reason.isEmpty());
    }
}

// A file that is not a whole parameter set gives no words at all, and says why.
TEST(ParseParaFile, RefusesShortOrGarbledFiles) {
    // The block is a temporary that lives until the end of this statement, long enough for the
    // pointer passed to FormatParaFile.
    const QByteArray good = params::FormatParaFile(DistinctBlock().data());
    // Replacing 5 bytes at offset 42 swaps the number and keeps its CR LF, so the line count stays
    // right and only the word is at fault. Removing 7 bytes there takes the whole line out and
    // leaves 139 numbers.
    const qsizetype line7 = 6 * 7; // offset of line 7 (5 characters and CR LF a line)
    // The reasons are compared in full. A bad word is reported ahead of a short count, as "1 2 3
    // x" shows. Unprintable bytes appear as question marks and a long word is cut off with dots.
    // The byte arrays with a given length need it, because one contains a zero byte that would
    // otherwise end the string.
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"empty", "", "The file holds 0 numbers; a parameter set has 140."},
        {"blank lines only", "\r\n \r\n\t\n", "The file holds 0 numbers; a parameter set has 140."},
        {"139 numbers", good.first(139 * 7),
         "The file holds 139 numbers; a parameter set has 140."},
        {"one line lost", QByteArray(good).remove(line7, 7),
         "The file holds 139 numbers; a parameter set has 140."},
        {"letters", QByteArray(good).replace(line7, 5, "  1a2"),
         "Line 7 holds \"1a2\", which is not a whole number from 0 to 65535."},
        {"negative", QByteArray(good).replace(line7, 5, "   -1"),
         "Line 7 holds \"-1\", which is not a whole number from 0 to 65535."},
        {"plus sign", QByteArray(good).replace(line7, 5, "   +1"),
         "Line 7 holds \"+1\", which is not a whole number from 0 to 65535."},
        {"decimal point", QByteArray(good).replace(line7, 5, "  1.5"),
         "Line 7 holds \"1.5\", which is not a whole number from 0 to 65535."},
        {"one above the word", QByteArray(good).replace(line7, 5, "65536"),
         "Line 7 holds \"65536\", which is not a whole number from 0 to 65535."},
        {"far above the word", QByteArray(good).replace(line7, 5, "99999999999999999999"),
         "Line 7 holds \"99999999999999999999\", which is not a whole number from 0 to 65535."},
        {"control bytes", QByteArray(good).replace(line7, 5, QByteArray("  1\0\x7f", 5)),
         "Line 7 holds \"1??\", which is not a whole number from 0 to 65535."},
        {"long garbage", QByteArray(good).replace(line7, 5, QByteArray(30, 'x')),
         "Line 7 holds \"xxxxxxxxxxxxxxxxxxxx...\", which is not a whole number from 0 to 65535."},
        {"bad word after a short count", "1 2 3 x",
         "Line 1 holds \"x\", which is not a whole number from 0 to 65535."},
        {"a binary file", QByteArray("\x89PNG\r\n\x1a\n", 8) + good,
         "Line 1 holds \"?PNG\", which is not a whole number from 0 to 65535."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const params::ParaFileRead read = params::ParseParaFile(c.bytes);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.reason, QString::fromLatin1(c.reason));
        // A refusal must hand back a block of zeros even when 139 good numbers were read first, so
        // a caller cannot load half a set.
        EXPECT_EQ(read.words, ParaBlock{}) << "no partial block";
    }
}

// A table with every column used, in whole numbers (evalmode 0) or tenths (evalmode 1),
// and the ends of what a word can carry.
SensorParameters SetForMode(uint16_t evalmode) {
    SensorParameters v;
    // Listed in the order of the file's first 16 words and matched by position with the pointers
    // below; both lists must change together.
    const uint16_t scalars[16] = {800, 1, 32, evalmode, 50, 120, 31, 1,
                                  4,   0, 0,  1000,     2,  300, 10, 90};
    uint16_t* fields[16] = {&v.power,   &v.pmod,     &v.average,   &v.evalmode,
                            &v.hold,    &v.intlim,   &v.maxno,     &v.digitalout,
                            &v.trigger, &v.extteach, &v.anaoutbeg, &v.anaoutend,
                            &v.bias,    &v.sttrsh,   &v.profilbeg, &v.profilend};
    for (int i = 0; i < 16; ++i) {
        *fields[i] = scalars[i];
    }
    // A table value is stored in the file as a whole word, so in evalmode 1 dividing by 10 gives
    // values that are exact tenths, such as 1.7 for row 0, column 1.
    const double scale = evalmode == 1 ? 10.0 : 1.0;
    for (int r = 0; r < params::anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            v.cttDouble[r][k] = (r * 211 + k * 17) / scale;
        }
    }
    v.cttDouble[0][0] = 0.0;
    // Row 30, column 3 is word 16 + 4 * 30 + 3 = 139, the last in the file. It holds 65535 in
    // evalmode 0 and 6553.5 in evalmode 1, both stored as 65535.
    v.cttDouble[30][3] = 65535.0 / scale;
    return v;
}

// Saving and loading a set through a real file gives back every value, per evaluation mode.
TEST(ParaFile, RoundTripsASetPerEvaluationMode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Both modes use the same path, so the second pass also writes over the file of the first.
    const QString path = dir.filePath("Parameter.ini");
    for (uint16_t evalmode : {0, 1}) {
        SCOPED_TRACE(evalmode);
        const SensorParameters saved = SetForMode(evalmode);
        // The buffer is larger than a parameter set; only its first anzpara words are compared
        // below.
        uint16_t pp[512] = {};
        params::CopyVarsToPP(saved, pp);
        const params::ParaFileWrite write = params::WriteParaFile(path, pp);
        ASSERT_TRUE(write.ok) << write.reason.toStdString();

        const params::ParaFileRead read = params::ReadParaFile(path);
        ASSERT_TRUE(read.ok) << read.reason.toStdString();
        SensorParameters loaded;
        // The scale of the table comes from the evalmode word in the file itself; nothing of the
        // saved set is passed in here.
        params::CopyFileParatoVars(read.words.data(), loaded);
        uint16_t again[512] = {};
        params::CopyVarsToPP(loaded, again);
        for (int i = 0; i < params::anzpara; ++i) {
            EXPECT_EQ(again[i], pp[i]) << "word " << i;
        }
        for (int r = 0; r < params::anzVec; ++r) {
            for (int k = 0; k < 4; ++k) {
                // Comparing the words alone could miss a fraction lost on the way; 1.7 has to come
                // back as 1.7 and not as 1.
                EXPECT_DOUBLE_EQ(loaded.cttDouble[r][k], saved.cttDouble[r][k]) << r << "," << k;
            }
        }
    }
}

TEST(ParaFile, GlossTableValueIsWrittenInTenths) {
    SensorParameters v = SetForMode(1);
    v.cttDouble[2][1] = 12.3;
    uint16_t pp[512] = {};
    params::CopyVarsToPP(v, pp);
    const QByteArray bytes = params::FormatParaFile(pp);
    const qsizetype line = 16 + 4 * 2 + 1; // row 2, column 1, from line 0
    EXPECT_EQ(bytes.mid(line * 7, 7), "  123\r\n");

    SensorParameters loaded;
    // The parse result is a temporary, but it lasts until this call returns, so the pointer to its
    // words stays valid while they are copied.
    params::CopyFileParatoVars(params::ParseParaFile(bytes).words.data(), loaded);
    EXPECT_DOUBLE_EQ(loaded.cttDouble[2][1], 12.3);
}

TEST(ParaFile, MaxnoAboveTheTableLoadsAs31) {
    ParaBlock words{};
    // Word 6 is maxno. 45 is a valid number for the reader, so the parse succeeds and the limit of
    // 31 is applied only when the words are copied into the variables.
    words[6] = 45;
    const params::ParaFileRead read = params::ParseParaFile(params::FormatParaFile(words.data()));
    ASSERT_TRUE(read.ok);
    SensorParameters loaded;
    params::CopyFileParatoVars(read.words.data(), loaded);
    EXPECT_EQ(loaded.maxno, 31);
}

TEST(ParaFile, MissingOrUnreadableFilesAreRefusedWithTheReason) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("Parameter.ini");
    // Only the start of the reason is compared, since the read error ends with further text that
    // is not fixed here.
    struct Case {
        const char* name;
        QString path;
        QString reasonStart;
    } cases[] = {
        {"missing", missing, "The file \"" + missing + "\" does not exist."},
        {"a directory", dir.path(), "\"" + dir.path() + "\" is not a file."},
        // Opens, but every read fails (even for root, who may read any file).
        {"read error", "/proc/self/mem", "The file \"/proc/self/mem\" cannot be read: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const params::ParaFileRead read = params::ReadParaFile(c.path);
        EXPECT_FALSE(read.ok);
        EXPECT_TRUE(read.reason.startsWith(c.reasonStart)) << read.reason.toStdString();
        EXPECT_EQ(read.words, ParaBlock{});
    }
}

// A save that cannot be completed says so and leaves what was at the path.
TEST(ParaFile, FailedWriteIsReportedAndLeavesTheOldFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ParaBlock words = DistinctBlock();

    // The parent directories do not exist, and the save is expected to fail rather than create
    // them.
    const QString nowhere = dir.filePath("no/such/dir/Parameter.ini");
    params::ParaFileWrite write = params::WriteParaFile(nowhere, words.data());
    EXPECT_FALSE(write.ok);
    EXPECT_TRUE(write.reason.startsWith("The file \"" + nowhere + "\" cannot be written: "))
        << write.reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    const QString taken = dir.filePath("Parameter.ini");
    // A directory holding the file's name blocks the save at a path whose parent is writable, so
    // the failure does not depend on permissions.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Parameter.ini"));
    write = params::WriteParaFile(taken, words.data());
    EXPECT_FALSE(write.ok);
    EXPECT_FALSE(write.reason.isEmpty());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    // The filter counts files, hidden ones included, but not directories, so the blocking
    // directory is left out and any leftover file would make the count nonzero.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0)
        << "no temporary file left behind";
}

TEST(ParaFile, WriteReplacesAnOldFileWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Parameter.ini");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new 980 bytes, so a write that did not cut the file would
    // leave a tail of z behind.
    old.write(QByteArray(4000, 'z'));
    // Closing flushes the old bytes to disk before the save, so they cannot arrive later.
    old.close();

    const ParaBlock words = DistinctBlock();
    ASSERT_TRUE(params::WriteParaFile(path, words.data()).ok);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), params::FormatParaFile(words.data()));
}

} // namespace
