// The record file's bytes, the safe writing of its lines, the recording time and the
// bounded traces of the recorder graphs: pure code, no display.

#include "recorder/graphtrace.h"
#include "recorder/linewriter.h"
#include "recorder/recordfile.h"
#include "recorder/recordtime.h"
#include "tests/fulldisk.h"
#include "tests/qtprint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a missing file
// cannot pass for an empty one in a comparison.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The tab after TEMP belongs to the format: the header has eleven tabs, while a data line has only
// ten and ends right after its last value.
TEST(RecordFile, HeaderHasElevenLabelsEachWithATabThenCrLf) {
    EXPECT_EQ(
        recorder::RecordHeaderLine(),
        QByteArray("DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n"));
}

TEST(RecordFile, DataLineOfTheOperatorGuideExample) {
    params::MeasuredData m;
    m.dataChRef = 1200;
    m.dataChDir = 800;
    m.dataChDif = 400;
    m.dataNorm = 666;
    m.dataInt = 600;
    m.dataGfDouble = 85.3;
    m.dataPPDouble = 12.5;
    m.dataVec = 255;
    m.dataTemp = 31;
    // QDate takes year, month, day, but the line puts the month first, so October 4 becomes
    // 10-04-2010. The hour 9 is padded to 09.
    const QDateTime when(QDate(2010, 10, 4), QTime(9, 3, 7));
    EXPECT_EQ(
        recorder::RecordDataLine(when, m),
        QByteArray("10-04-2010\t09:03:07\t1200\t800\t400\t666\t600\t85.3\t12.5\t255\t31\r\n"));
}

TEST(RecordFile, DateAndTimeForms) {
    struct Case {
        QDate date;
        QTime time;
        const char* dateText;
        const char* timeText;
    };
    // The cases pin the month-first order, the 24-hour clock and the zero padding, which also
    // widens the year: 999 is written as 0999.
    const Case cases[] = {
        {QDate(2010, 10, 4), QTime(14, 3, 7), "10-04-2010", "14:03:07"},
        {QDate(2026, 1, 31), QTime(0, 0, 0), "01-31-2026", "00:00:00"},
        {QDate(999, 12, 9), QTime(23, 59, 59), "12-09-0999", "23:59:59"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(recorder::DateStr(c.date), QLatin1String(c.dateText));
        EXPECT_EQ(recorder::TimeStr(c.time), QLatin1String(c.timeText));
    }
}

TEST(RecordFile, ZerosAndTheLargestWords) {
    // Nothing is assigned here, so the expected zeros also require a default-constructed
    // MeasuredData to start with every recorded value at zero. GF and PP keep their one decimal
    // even then, as 0.0.
    params::MeasuredData zero;
    const QDateTime when(QDate(2026, 12, 15), QTime(12, 0, 0));
    EXPECT_EQ(recorder::RecordDataLine(when, zero),
              QByteArray("12-15-2026\t12:00:00\t0\t0\t0\t0\t0\t0.0\t0.0\t0\t0\r\n"));
    params::MeasuredData top;
    // 65535 is the largest 16-bit value and must come out unsigned, not as -1. The two doubles
    // take a tenth of it, 6553.5.
    top.dataChRef = top.dataChDir = top.dataChDif = top.dataNorm = top.dataInt = 65535;
    top.dataVec = top.dataTemp = 65535;
    top.dataGfDouble = top.dataPPDouble = 6553.5;
    EXPECT_EQ(recorder::RecordDataLine(when, top),
              QByteArray("12-15-2026\t12:00:00\t65535\t65535\t65535\t65535\t65535\t6553.5\t6553.5\t"
                         "65535\t65535\r\n"));
}

TEST(RecordTime, SplitsIntoDaysHoursMinutesSeconds) {
    struct Case {
        uint16_t interval, count;
        int32_t days, hours, minutes, seconds;
    };
    // The seconds are interval times count: 10 x 8640 = 86400 is exactly one day, and 3725 = 3600
    // + 2 x 60 + 5. The last case, 32767 x 65535 = 2147385345, still fits a signed 32-bit integer,
    // whose limit is 2147483647. It leaves 86145 seconds after 24853 days, which is 23:55:45.
    const Case cases[] = {
        {10, 8640, 1, 0, 0, 0},
        {1, 3725, 0, 1, 2, 5},
        {0, 100, 0, 0, 0, 0},
        {32767, 65535, 24853, 23, 55, 45},
    };
    for (const Case& c : cases) {
        const recorder::RecordTime t =
            recorder::SplitRecordTime(recorder::RecordSeconds(c.interval, c.count));
        EXPECT_EQ(t.days, c.days) << c.interval << " x " << c.count;
        EXPECT_EQ(t.hours, c.hours) << c.interval << " x " << c.count;
        EXPECT_EQ(t.minutes, c.minutes) << c.interval << " x " << c.count;
        EXPECT_EQ(t.seconds, c.seconds) << c.interval << " x " << c.count;
    }
}

// GoogleTest builds a new fixture object for each test, so every test writes into an empty
// directory of its own, which QTemporaryDir removes afterwards.
class LineWriter : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }
};

TEST_F(LineWriter, AppendsWholeLinesAfterTheHeader) {
    const QString path = Path("RecordFile.dat");
    QString reason;
    ASSERT_TRUE(recorder::StartFileWith(path, "H\t\r\n", &reason)) << reason.toStdString();
    ASSERT_TRUE(recorder::AppendWholeLine(path, "a\r\n", &reason));
    ASSERT_TRUE(recorder::AppendWholeLine(path, "b\r\n", &reason));
    EXPECT_EQ(ReadAll(path), QByteArray("H\t\r\na\r\nb\r\n"));
    // Starting again replaces the file: one header, no old lines.
    ASSERT_TRUE(recorder::StartFileWith(path, "H\t\r\n", &reason));
    EXPECT_EQ(ReadAll(path), QByteArray("H\t\r\n"));
}

TEST_F(LineWriter, FailuresAreReportedWithTheSystemsReason) {
    struct Case {
        const char* name;
        QString path;
        const char* ownReason; // the writer's own words; else the system's
    };
    QDir(dir.path()).mkdir(QStringLiteral("adir"));
    const Case cases[] = {
        {"directory gone", Path("gone/RecordFile.dat"), nullptr}, // "No such file or directory"
        {"a directory", Path("adir"), nullptr},                   // "Is a directory"
        {"no name", QString(), "No file name"},
    };
    for (const Case& c : cases) {
        // The system's own words for the failure, in its language, as Qt has them.
        QFile same(c.path);
        // Opening the same path directly must fail too. It supplies the expected wording, so the
        // test does not depend on the system's language.
        ASSERT_FALSE(same.open(QIODevice::WriteOnly | QIODevice::Append)) << c.name;
        const QString systemReason =
            c.ownReason != nullptr ? QString::fromLatin1(c.ownReason) : same.errorString();
        // Qt's placeholder text would mean that no real reason was captured, and the comparison
        // below would then prove little.
        ASSERT_NE(systemReason, QStringLiteral("Unknown error")) << c.name;
        QString reason;
        EXPECT_FALSE(recorder::AppendWholeLine(c.path, "a\r\n", &reason)) << c.name;
        // The reason may carry more text around the system's words, so only containment is
        // required.
        EXPECT_TRUE(reason.contains(systemReason))
            << c.name << ": " << reason.toStdString() << " lacks " << systemReason.toStdString();
        // Cleared so that the text left by the failed append cannot satisfy the check on
        // StartFileWith.
        reason.clear();
        EXPECT_FALSE(recorder::StartFileWith(c.path, "H\r\n", &reason)) << c.name;
        EXPECT_FALSE(reason.isEmpty()) << c.name;
    }
}

// On Linux /dev/full opens normally and fails only when data reaches it. Success therefore cannot
// be judged from the open, nor from a write that merely filled a buffer.
TEST_F(LineWriter, AFullDiskIsReportedNotTakenForSuccess) {
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        GTEST_SKIP() << "no /dev/full";
    }
    QString reason;
    EXPECT_FALSE(recorder::AppendWholeLine(QStringLiteral("/dev/full"), "a\r\n", &reason));
    EXPECT_TRUE(reason.contains(QLatin1String("No space left"))) << reason.toStdString();
}

TEST_F(LineWriter, StartingAfreshFailsWithoutTouchingTheOldFile) {
    SKIP_WITHOUT_FULL_DISK();
    const QString path = Path("RecordFile.dat");
    QString reason;
    ASSERT_TRUE(recorder::StartFileWith(path, "H\r\n", &reason));
    ASSERT_TRUE(recorder::AppendWholeLine(path, "old\r\n", &reason));
    {
        // The new file cannot take its header: the disk is full.
        const testfs::FullDisk full;
        reason.clear();
        EXPECT_FALSE(recorder::StartFileWith(path, "NEW\r\n", &reason));
    }
    EXPECT_FALSE(reason.isEmpty());
    // Both old lines survive, so the old file must not be truncated before the new header is known
    // to be written.
    EXPECT_EQ(ReadAll(path), QByteArray("H\r\nold\r\n"));
    // Nothing half-made is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("RecordFile.dat")});
}

// --- Graph traces ----------------------------------------------------------------------

TEST(GraphTrace, EveryFrameIsAPointUntilTheBucketsAreFull) {
    recorder::GraphTrace t;
    std::vector<double> x, y;
    t.Add(5.0);
    t.Polyline(x, y);
    EXPECT_EQ(x, (std::vector<double>{0.0}));
    EXPECT_EQ(y, (std::vector<double>{5.0}));
    t.Add(7.5);
    t.Polyline(x, y);
    EXPECT_EQ(x, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(y, (std::vector<double>{5.0, 7.5}));
    // Two frames are already in, so starting at 2 brings the total to exactly maxBuckets, the last
    // count at which each frame still has its own point.
    for (size_t i = 2; i < recorder::GraphTrace::maxBuckets; ++i) {
        t.Add(static_cast<double>(i));
    }
    t.Polyline(x, y);
    ASSERT_EQ(x.size(), recorder::GraphTrace::maxBuckets);
    EXPECT_EQ(t.Span(), 1u);
    t.Clear();
    // The vectors still hold the previous points, so Polyline must replace their contents rather
    // than append to them.
    t.Polyline(x, y);
    EXPECT_TRUE(x.empty());
    EXPECT_EQ(t.Count(), 0u);
}

TEST(GraphTrace, AMillionFramesStayBoundedAndKeepEveryPeakInOrder) {
    recorder::GraphTrace t;
    const uint64_t frames = 1000000;
    // A slow wave with one spike up and one down that must survive any decimation.
    const auto value = [](uint64_t i) {
        if (i == 123457) {
            return 5000.0;
        }
        if (i == 876543) {
            return -5000.0;
        }
        return 100.0 * std::sin(static_cast<double>(i) / 5000.0);
    };
    for (uint64_t i = 0; i < frames; ++i) {
        t.Add(value(i));
    }
    EXPECT_EQ(t.Count(), frames);
    std::vector<double> x, y;
    t.Polyline(x, y);
    // The upper bound allows two points per bucket, enough for a low and a high. The lower bound
    // stops a trace reduced to a handful of points from passing.
    ASSERT_LE(x.size(), 2 * recorder::GraphTrace::maxBuckets);
    ASSERT_GE(x.size(), recorder::GraphTrace::maxBuckets / 2);
    for (size_t i = 1; i < x.size(); ++i) {
        // Strictly increasing also rules out the same frame appearing twice.
        ASSERT_LT(x[i - 1], x[i]) << "points out of frame order at " << i;
    }
    for (size_t i = 0; i < x.size(); ++i) {
        // Exact equality is intended: an averaged or interpolated value would fail.
        ASSERT_EQ(y[i], value(static_cast<uint64_t>(x[i]))) << "a point that was never recorded";
    }
    const auto at = [&](double frame) { return std::find(x.begin(), x.end(), frame) != x.end(); };
    EXPECT_TRUE(at(123457.0));
    EXPECT_TRUE(at(876543.0));
    // The wave rises from 0 over roughly the first 7850 frames, so frame 0 is the lowest value at
    // the start of the trace.
    EXPECT_EQ(x.front(), 0.0);
    // The last point may lie before frame 999999, but by no more than one bucket's span.
    EXPECT_LE(frames - 1 - static_cast<uint64_t>(x.back()), t.Span());
}

} // namespace
