// The calibration file: what the saver writes, what the loader accepts, and that a bad
// file never changes the grid.

#include "calibration/gridfile.h"
#include "tests/fulldisk.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace calibration;

// Takes a grid of 50 rows and two columns through the calibration file and back, then feeds the
// reader input it must refuse. SampleGrid supplies the values: index 1 is row 2, and the unused
// rows hold -1. The tests go through SaveGridFile and LoadGridFile for real files and through
// FormatGridFile and ParseGridFile for the text alone. Refusals are checked against a grid filled
// beforehand, so a partly stored result would show. No state is shared: a test that needs files
// makes its own temporary directory.
Grid SampleGrid() {
    Grid grid = DefaultGrid();
    grid[1] = {100.0, 110.0};
    grid[2] = {123.45, 0.29};
    grid[48] = {1999.9, 3276.7};
    return grid; // rows 4-48 stay disabled (-1)
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // True when the file opened and took all the bytes. The QFile closes on return, so the content
    // is on disk before the caller reads it.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(GridFile, SavedGridLoadsBackCellForCell) {
    QTemporaryDir dir;
    const QString path = dir.filePath("CalibData.cfg");
    const Grid saved = SampleGrid();
    ASSERT_EQ(SaveGridFile(path, saved), GridFileResult::Ok);
    // Starts from the defaults, which differ from the sample in rows 2, 3 and 49, so a loader that
    // stored nothing would fail the comparison.
    Grid loaded = DefaultGrid();
    ASSERT_EQ(LoadGridFile(path, &loaded), GridFileResult::Ok);
    // Compared exactly: 0.29 has no exact binary form, so the text must carry enough digits to
    // give the same double again.
    EXPECT_EQ(loaded, saved);
    EXPECT_EQ(loaded[3][0], -1.0);
    EXPECT_EQ(loaded[3][1], -1.0);
}

TEST(GridFile, OneNumberPerLineInAFieldOfTen) {
    const QByteArray text = FormatGridFile(SampleGrid());
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 101); // 100 lines and the empty rest after the last line end
    EXPECT_EQ(lines[0], "         0");
    EXPECT_EQ(lines[2], "       100");
    EXPECT_EQ(lines[3], "       110");
    EXPECT_EQ(lines[4], "    123.45");
    EXPECT_EQ(lines[6], "        -1");
    EXPECT_EQ(lines[99], "      2000");
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(lines[i].size(), 10) << "line " << i + 1;
    }
}

TEST(GridFile, LoaderTakesWhatOtherWritersMake) {
    // Fixed decimals, Windows line ends, several numbers on a line, text after the 100th.
    QByteArray text;
    for (int i = 0; i < 100; ++i) {
        // Every third number is followed by a blank, so 0 and 1.5 share a line. Number 99, the
        // last, also gets a blank, which puts the trailing words on its own line.
        text += QByteArray::number(i * 1.5, 'f', 6) + (i % 3 == 0 ? " " : "\r\n");
    }
    text += "trailing words\n";
    Grid grid{};
    ASSERT_TRUE(ParseGridFile(text, &grid));
    EXPECT_EQ(grid[0][0], 0.0);
    EXPECT_EQ(grid[0][1], 1.5);
    EXPECT_EQ(grid[49][1], 148.5);
}

TEST(GridFile, ShortOrGarbledFilesLeaveTheGridAsItWas) {
    // One number short of a grid. With a bad hundredth added, the count alone no longer gives a
    // reason to refuse.
    QByteArray ninetyNine;
    for (int i = 0; i < 99; ++i) {
        ninetyNine += "1.0\n";
    }
    QByteArray garbled = FormatGridFile(SampleGrid());
    // A line takes 11 bytes with its end, so offset 40 is 3 * 11 + 7: the digits of 110 on the
    // fourth line.
    garbled.replace(40, 3, "x.y");
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"99 numbers", ninetyNine},
        {"garbled", garbled},
        {"infinity", ninetyNine + "inf\n"},
        {"not a number", ninetyNine + "nan\n"},
        {"grouped", ninetyNine + "1,000\n"},
    };
    for (const auto& c : cases) {
        Grid grid = SampleGrid();
        EXPECT_FALSE(ParseGridFile(c.text, &grid)) << c.name;
        EXPECT_EQ(grid, SampleGrid()) << c.name;
    }
}

TEST(GridFile, MissingOrUnreadableFileIsSaidSo) {
    QTemporaryDir dir;
    Grid grid = SampleGrid();
    EXPECT_EQ(LoadGridFile(dir.filePath("absent.cfg"), &grid), GridFileResult::Unreadable);
    EXPECT_EQ(LoadGridFile(dir.path(), &grid), GridFileResult::Unreadable); // a directory
    const QString shortFile = dir.filePath("short.cfg");
    ASSERT_TRUE(WriteFile(shortFile, "1\n2\n3\n"));
    EXPECT_EQ(LoadGridFile(shortFile, &grid), GridFileResult::TooFewNumbers);
    // One check covers the three failed loads above, which all had the same grid.
    EXPECT_EQ(grid, SampleGrid());
    EXPECT_TRUE(GridFileMessage(GridFileResult::TooFewNumbers, shortFile).contains(shortFile));
}

TEST(GridFile, SaveThatCannotBeMadeIsSaidSo) {
    QTemporaryDir dir;
    const QString notADirectory = dir.filePath("plain");
    ASSERT_TRUE(WriteFile(notADirectory, "earlier"));
    // A plain file stands where the directory should be, so nothing can be created below it.
    const QString path = notADirectory + "/CalibData.cfg";
    EXPECT_EQ(SaveGridFile(path, SampleGrid()), GridFileResult::NotWritten);
    EXPECT_TRUE(GridFileMessage(GridFileResult::NotWritten, path).contains(path));
    QFile f(notADirectory);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier");
}

// The disk fills up in the middle of the new file: the save says so with the system's
// reason, and the earlier file stays whole, so the next load still takes it.
TEST(GridFile, AFullDiskLeavesTheEarlierFileWhole) {
    SKIP_WITHOUT_FULL_DISK();
    QTemporaryDir dir;
    const QString path = dir.filePath("CalibData.cfg");
    Grid earlier = SampleGrid();
    for (auto& row : earlier) {
        row = {1234.5678, 2345.6789}; // 100 cells of 10 characters and a line end: 1100 bytes
    }
    ASSERT_EQ(SaveGridFile(path, earlier), GridFileResult::Ok);
    // Makes sure the layout is as counted, since the limit below is chosen to fall inside it.
    ASSERT_EQ(QFileInfo(path).size(), 1100);
    QString reason;
    {
        // The sample also formats to 1100 bytes, its fields being ten wide whatever the values, so
        // a limit of 1024 stops it 76 bytes short.
        const testfs::FullDisk full(1024);
        EXPECT_EQ(SaveGridFile(path, SampleGrid(), &reason), GridFileResult::NotWritten);
    }
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_TRUE(GridFileMessage(GridFileResult::NotWritten, path, reason).contains(reason));
    Grid loaded = DefaultGrid();
    ASSERT_EQ(LoadGridFile(path, &loaded), GridFileResult::Ok);
    EXPECT_EQ(loaded, earlier);
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"CalibData.cfg"});
}

} // namespace
