// The simulator's pure parts: framing, optics, tables, vector recognition, profiles,
// the EEPROM image and the fault rules.

#include "sim/eepromfile.h"
#include "sim/faults.h"
#include "sim/framelog.h"
#include "sim/framer.h"
#include "sim/model.h"
#include "sim/optics.h"

#include "tests/fulldisk.h"
#include "tests/sim/simtestutil.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sim;
using simtest::Request;

namespace {

// --- Framing ----------------------------------------------------------------------------

struct FramingCase {
    const char* name;
    // The chunks in the order they are handed to Push(), as separate reads from a line would
    // deliver them.
    QList<QByteArray> pushes;
    int frames;
    // Summed over the pushes of the case, whatever number of runs the framer reports them in.
    int droppedBytes;
    // Bytes still held after the last push because they may yet become a frame.
    int pending;
};

TEST(FrameAssembler, CutsTheStreamIntoRequests) {
    const QByteArray getData = Request(5);
    const QByteArray getVersion = Request(7);
    QList<QByteArray> bytewise;
    for (char c : getData)
        bytewise << QByteArray(1, c);
    // In each row the bytes pushed equal 36 times the frames plus dropped plus pending. For the
    // garbage case that is 4 + 36 = 40 bytes: one frame, 4 dropped, none left. For the wrong sync
    // word it is 35 + 1 = 36.
    const FramingCase cases[] = {
        {"whole frame", {getData}, 1, 0, 0},
        {"two pieces 20+16", {getData.left(20), getData.mid(20)}, 1, 0, 0},
        {"byte by byte", bytewise, 1, 0, 0},
        {"two frames in one write", {getData + getVersion}, 2, 0, 0},
        {"garbage before a frame", {Hex("DEADBEEF") + getData}, 1, 4, 0},
        // 00 56 is no sync word; the trailing zero byte could still start one.
        {"wrong sync word", {Hex("0056") + getData.mid(2)}, 0, 35, 1},
        // A sync word with an order nobody knows is not a frame start; the request behind
        // it is found.
        {"unknown order then a frame", {Request(77) + getVersion}, 1, 36, 0},
        {"short frame waits for more", {getData.left(30)}, 0, 0, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The framer keeps unfinished bytes between pushes, so each case needs its own.
        FrameAssembler framer;
        int frames = 0, dropped = 0;
        QList<QByteArray> got;
        for (const QByteArray& piece : c.pushes) {
            const auto r = framer.Push(piece);
            frames += int(r.frames.size());
            got << r.frames;
            for (const auto& d : r.dropped)
                dropped += int(d.size());
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(dropped, c.droppedBytes);
        EXPECT_EQ(framer.Pending(), c.pending);
        // The count alone would also accept a frame cut at the wrong offset, so the content is
        // compared as well.
        for (const QByteArray& f : got)
            EXPECT_TRUE(f == getData || f == getVersion) << f.toHex().constData();
    }
}

TEST(FrameAssembler, SilenceDropsAPartialFrameSoTheNextRequestIsClean) {
    FrameAssembler framer;
    framer.Push(Request(5).left(30));
    // Flush() hands back what it discards. Without it the 30 held bytes would take the first 6 of
    // the next request to fill a frame of 36, and that request would be lost.
    EXPECT_EQ(framer.Flush().size(), 30);
    const auto r = framer.Push(Request(7));
    ASSERT_EQ(r.frames.size(), 1);
    EXPECT_EQ(r.frames[0], Request(7));
}

// --- Optics -----------------------------------------------------------------------------

TEST(Optics, ReferenceDirectChannelIsFiveTimesPowerAndSaturates) {
    const Target reference{100.0, 6.0};
    // 819 is the highest power that does not saturate the direct channel: 5 * 819 is exactly 4095.
    for (int power : {1, 512, 751, 819}) {
        const Channels c = ComputeChannels(power, reference);
        EXPECT_EQ(c.chDir, 5 * power) << power;
        EXPECT_EQ(c.chRef, 4 * power) << power;
        EXPECT_LT(c.chRef, c.chDir); // the direct channel is the brighter one
    }
    const Channels full = ComputeChannels(1000, reference);
    // 5 * 1000 would be 5000 and is held at 4095, while the reference channel, at 4 * 1000, still
    // fits. Above 819 the ratio of the two is therefore no longer 5 to 4.
    EXPECT_EQ(full.chDir, 4095);
    EXPECT_EQ(full.chRef, 4000);
    // Negative noise never wraps a dark channel round to a large unsigned value.
    EXPECT_EQ(ComputeChannels(0, reference, -5, -5, -5).chDir, 0);
}

TEST(Optics, NormIntAndRawGloss) {
    // The fields are the reference channel, the direct channel and a third one. With these values
    // NORM is 1000 * 3000 / (3000 + 1000) = 750 and INT is the mean, (3000 + 1000) / 2 = 2000.
    const Channels c{3000, 3000, 1000};
    EXPECT_EQ(ComputeNorm(c), 750);
    EXPECT_EQ(ComputeInt(c), 2000);
    // With no light at all the sum to divide by is zero, and the result is defined as 0.
    EXPECT_EQ(ComputeNorm(Channels{0, 0, 0}), 0);
    EXPECT_EQ(ComputeInt(Channels{0, 4095, 4095}), 4095);
    // Calibrated on dir 3750 / ref 3000: the reference target reads 100.0 at any power.
    EXPECT_EQ(ComputeRawGf(Channels{3004, 3755, 0}, 3750, 3000), 1000);
    // The result depends on the ratio alone: 2500 / 2000 is 1.25, the same as 3750 / 3000 at
    // calibration, which gives 1000, or 100.0 in tenths.
    EXPECT_EQ(ComputeRawGf(Channels{2000, 2500, 0}, 3750, 3000), 1000);
    // 1250 / 2000 is 0.625, half the calibrated 1.25, so the result is 500.
    EXPECT_EQ(ComputeRawGf(Channels{2000, 1250, 0}, 3750, 3000), 500);
    // A zero reference channel, and in the next line a zero calibration value, give 0 instead of a
    // division by zero.
    EXPECT_EQ(ComputeRawGf(Channels{0, 1250, 0}, 3750, 3000), 0);
    EXPECT_EQ(ComputeRawGf(Channels{2000, 1250, 0}, 0, 3000), 0);
}

struct TableCase {
    uint16_t raw;
    uint16_t expected;
};

TEST(Optics, IdentityTableKeepsRawGlossAndClampsAboveTheLastEntry) {
    const TableWords identity = IdentityTable();
    // The entries are 4 apart below 2000 and 36 apart from there on, so 1999, 2000 and 2001 test
    // the change of spacing. Values past the last entry, 20000, get that entry.
    const TableCase cases[] = {{0, 0},       {1, 1},         {1999, 1999},   {2000, 2000},
                               {2001, 2001}, {19999, 19999}, {20000, 20000}, {30000, 20000}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyTable(identity, c.raw), c.expected) << c.raw;
}

TEST(Optics, TableInterpolatesBetweenEntriesTruncatingTowardZero) {
    // Each entry holds twice its own raw value, so a correct interpolation gives exactly twice the
    // input. The cap at 65535 keeps the cast to 16 bits from wrapping.
    TableWords doubled{};
    for (int p = 0; p < TABLE_ENTRIES; ++p)
        doubled[size_t(p)] = uint16_t(std::min(2 * TableEntryRaw(p), 65535));
    // The neighbours hold 1744 and 1752, so one step of four adds 8 * 1 / 4 = 2 to 1744.
    EXPECT_EQ(ApplyTable(doubled, 873), 1746);  // between 872 and 876
    // Here the step is 36 wide: 4000 + 72 * 18 / 36 = 4036.
    EXPECT_EQ(ApplyTable(doubled, 2018), 4036); // half way between 2000 and 2036
    // A falling pair makes the difference negative, which needs signed arithmetic. It is the step
    // of -2.5 that is truncated, to -2; rounding it down would give 97.
    TableWords falling = IdentityTable();
    falling[0] = 100;
    falling[1] = 90;
    // 100 + (90 - 100) * 1 / 4 = 100 - 2.5, truncated toward zero to 98.
    EXPECT_EQ(ApplyTable(falling, 1), 98);
}

// --- Vector recognition -------------------------------------------------------------------

struct VectorCase {
    const char* name;
    // maxno is how many rows are searched from the top, and intlim is the lowest INT that is
    // evaluated at all.
    int evalmode, trigger, maxno, intlim;
    // In the order NORM, INT, GF, PP; a case fills in those its evalmode looks at and may leave
    // the others 0.
    Evaluated values;
    // The number of the matching row, counted from 0, or 255 when none matches.
    uint16_t expected;
};

TEST(Vectors, FirstMatchingRowWithinMaxnoElse255) {
    SensorMemory ram = FactoryMemory();
    // A row is four consecutive words of the teach memory, so row 2 fills words 8 to 11.
    auto row = [&ram](int r, uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
        ram.teach[size_t(4 * r)] = a;
        ram.teach[size_t(4 * r + 1)] = b;
        ram.teach[size_t(4 * r + 2)] = c;
        ram.teach[size_t(4 * r + 3)] = d;
    };
    // evalmode 0 rows: NORM, N TOL, INT, I TOL. evalmode 1 rows: GF, GF TOL, PP TOL (tenths).
    row(0, 650, 25, 1800, 100);
    row(1, 660, 25, 1800, 100); // overlaps row 0
    row(2, 900, 10, 500, 20);
    // Row 0 accepts NORM 625 to 675 and row 1 accepts 635 to 685, both with INT 1700 to 1900. So
    // 670 fits both and gives 0, while 680 fits row 1 alone. Row 2 needs maxno 3, since maxno 2
    // covers rows 0 and 1.
    const VectorCase zeroCases[] = {
        {"NORM/INT inside row 0", 0, 0, 31, 0, {650, 1800, 0, 0}, 0},
        {"edge of the tolerances is inside", 0, 0, 31, 0, {675, 1900, 0, 0}, 0},
        {"overlap: first row wins", 0, 0, 31, 0, {670, 1800, 0, 0}, 0},
        {"only row 1 fits", 0, 0, 31, 0, {680, 1800, 0, 0}, 1},
        {"row 2 beyond maxno", 0, 0, 2, 0, {900, 500, 0, 0}, 255},
        {"row 2 within maxno", 0, 0, 3, 0, {900, 500, 0, 0}, 2},
        {"INT below intlim", 0, 0, 31, 501, {900, 500, 0, 0}, 255},
        {"INT at intlim still evaluates", 0, 0, 31, 500, {900, 500, 0, 0}, 2},
        {"nothing fits", 0, 0, 31, 0, {100, 100, 0, 0}, 255},
        {"maxno 0", 0, 0, 0, 0, {650, 1800, 0, 0}, 255},
        {"maxno above the table", 0, 0, 40, 0, {650, 1800, 0, 0}, 0},
        {"unknown evalmode", 2, 0, 31, 0, {650, 1800, 0, 0}, 255},
    };
    for (const auto& c : zeroCases) {
        SCOPED_TRACE(c.name);
        // The memory is shared by the cases, so all four parameters are set each time and nothing
        // carries over from the case before.
        ram.para[PARA_EVALMODE] = uint16_t(c.evalmode);
        ram.para[PARA_TRIGGER] = uint16_t(c.trigger);
        ram.para[PARA_MAXNO] = uint16_t(c.maxno);
        ram.para[PARA_INTLIM] = uint16_t(c.intlim);
        EXPECT_EQ(RecognizeVector(ram, c.values), c.expected);
    }

    // The same words now read as gloss limits: GF 853 to 893, so 890 fits and 894 misses by one.
    // Rows 1 and 2 still hold NORM and INT values, and maxno 1 in the cases below keeps them out
    // of the search.
    row(0, 873, 20, 30, 0); // GF 87.3 +- 2.0, PP TOL 3.0
    // PP counts in SELF and EXT3 and is ignored in CONT and EXT1. Its limit is inclusive: 30
    // passes and 31 does not. The INT limit applies in this evalmode too, as the last case shows
    // with 2000 against 2001.
    const VectorCase gfCases[] = {
        {"GF inside", 1, TRIG_CONT, 1, 0, {0, 2000, 890, 99}, 0},
        {"GF outside", 1, TRIG_CONT, 1, 0, {0, 2000, 894, 0}, 255},
        {"PP ignored in CONT", 1, TRIG_CONT, 1, 0, {0, 2000, 873, 99}, 0},
        {"PP ignored in EXT1", 1, TRIG_EXT1, 1, 0, {0, 2000, 873, 99}, 0},
        {"PP too large in SELF", 1, TRIG_SELF, 1, 0, {0, 2000, 873, 31}, 255},
        {"PP at the limit in EXT3", 1, TRIG_EXT3, 1, 0, {0, 2000, 873, 30}, 0},
        {"GF with INT below intlim", 1, TRIG_CONT, 1, 2001, {0, 2000, 873, 0}, 255},
    };
    for (const auto& c : gfCases) {
        SCOPED_TRACE(c.name);
        ram.para[PARA_EVALMODE] = uint16_t(c.evalmode);
        ram.para[PARA_TRIGGER] = uint16_t(c.trigger);
        ram.para[PARA_MAXNO] = uint16_t(c.maxno);
        ram.para[PARA_INTLIM] = uint16_t(c.intlim);
        EXPECT_EQ(RecognizeVector(ram, c.values), c.expected);
    }
}

// --- Parts and profiles -------------------------------------------------------------------

SensorModel QuietModel(int trigger) {
    SensorModel m;
    // Without noise the readings are exact, so tests can compare them with ==.
    m.noise = false;
    m.ram.para[PARA_TRIGGER] = uint16_t(trigger);
    m.conveyor.enabled = true;
    m.conveyor.partsPerSecond = 1.0; // a part every 1000 ms, in view for the first 300
    m.conveyor.partLengthMs = 300;
    return m;
}

TEST(Parts, TriggerFollowsThePartAndTheBeltIsSeenBetween) {
    SensorModel m = QuietModel(TRIG_EXT1);
    // Part 1 comes into view at 1000 ms and leaves at 1300. So 1010 is on the part, and 1500 is on
    // the belt before part 2 at 2000.
    const DataWords onPart = m.Measure(1010);
    const DataWords onBelt = m.Measure(1500);
    EXPECT_EQ(onPart.trigger, 1);
    EXPECT_EQ(onBelt.trigger, 0);
    EXPECT_EQ(onPart.gfRaw, 1000); // the part is the gloss-100 target
    EXPECT_EQ(onBelt.gfRaw, 30);   // the belt is dull
    m.ram.para[PARA_TRIGGER] = TRIG_CONT;
    EXPECT_EQ(m.Measure(1010).trigger, 0); // no trigger state in continuous mode
    // This counts parts that have passed completely: part 0 leaves at 300 ms, so at 299 there is
    // none yet and the answer is -1. Part 1 follows at 1300.
    EXPECT_EQ(m.LastPartIndex(299), -1);
    EXPECT_EQ(m.LastPartIndex(300), 0);
    EXPECT_EQ(m.LastPartIndex(1299), 0);
    EXPECT_EQ(m.LastPartIndex(1300), 1);
}

TEST(Parts, ProfileCoversTheWindowWithOnePointPerScan) {
    struct Case {
        const char* name;
        // beg and end are percentages of the part's length; count is the number of points
        // expected.
        int trigger, lengthMs, beg, end, count;
    };
    // There is one point per millisecond: 20 to 60 % of 100 ms gives 40 points. The 1000 ms part
    // would need 1000 and stops at 150. A window that is empty or runs backwards gives no points,
    // not a negative count.
    const Case cases[] = {
        {"EXT3, 40 % of 100 ms", TRIG_EXT3, 100, 20, 60, 40},
        {"SELF, long part fills 150", TRIG_SELF, 1000, 0, 100, 150},
        {"empty window", TRIG_EXT3, 300, 60, 60, 0},
        {"reversed window", TRIG_EXT3, 300, 80, 20, 0},
        {"no profile in EXT1", TRIG_EXT1, 300, 0, 100, 0},
        {"no profile in CONT", TRIG_CONT, 300, 0, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SensorModel m = QuietModel(c.trigger);
        // The repeat at the end of the loop must match even with noise on, so the noise of a part
        // has to be reproducible and not depend on what was measured before.
        m.noise = true; // a wavy, noisy profile so that max and min differ
        m.conveyor.partLengthMs = c.lengthMs;
        m.ram.para[PARA_PROFILBEG] = uint16_t(c.beg);
        m.ram.para[PARA_PROFILEND] = uint16_t(c.end);
        const Profile p = m.PartProfile(3);
        ASSERT_EQ(p.count, c.count);
        // For an empty range max_element returns the end iterator, which must not be read.
        if (c.count == 0)
            continue;
        const auto first = p.points.begin();
        EXPECT_EQ(p.max, *std::max_element(first, first + c.count));
        EXPECT_EQ(p.min, *std::min_element(first, first + c.count));
        EXPECT_GT(p.max, p.min);
        // Points beyond the count stay zero, so nothing stale is left in the unused rest.
        for (int i = c.count; i < PROFILE_POINTS; ++i)
            EXPECT_EQ(p.points[size_t(i)], 0) << i;
        // The part's frame carries the PP of its own profile.
        EXPECT_EQ(m.MeasurePart(3).pp, p.max - p.min);
        // The same part gives the same profile again.
        EXPECT_EQ(m.PartProfile(3).points, p.points);
    }
}

TEST(Model, PinnedWordsAreSentAsPinnedAndOthersStillMeasured) {
    SensorModel m;
    m.noise = false;
    m.PinDataWord(DATA_GF, 1234);
    const DataWords d = m.Measure(0);
    EXPECT_EQ(d.gf, 1234);
    // The direct channel is 5 times the power, 5 * 500 = 2500: the pin on GF changes that word and
    // leaves the measurement behind the others as it was.
    EXPECT_EQ(d.chDir, 2500); // power 500 on the reference
    m.ClearPins();
    EXPECT_EQ(m.Measure(0).gf, 1000);
}

// --- EEPROM image ---------------------------------------------------------------------------

TEST(EepromImage, RoundTripsEveryField) {
    SensorMemory m = FactoryMemory();
    m.para[PARA_POWER] = 751;
    m.teach[123] = 65535;
    m.calibPower = 751;
    m.calibDir = 3755;
    m.calibRef = 3100;
    // The two tables get different marks at different places, so mixing them up in either
    // direction would show.
    m.tableOther[1000] = 12345;
    m.tableFactory[0] = 7;
    m.baudIndex = 4;
    // Started from zeros and not from factory values, so a field that the decoder skipped would
    // not match by chance.
    SensorMemory back{};
    ASSERT_EQ(DecodeEeprom(EncodeEeprom(m), &back), QString());
    EXPECT_EQ(back.para, m.para);
    EXPECT_EQ(back.teach, m.teach);
    EXPECT_EQ(back.calibPower, 751);
    EXPECT_EQ(back.calibDir, 3755);
    EXPECT_EQ(back.calibRef, 3100);
    EXPECT_EQ(back.tableOther, m.tableOther);
    EXPECT_EQ(back.tableFactory, m.tableFactory);
    EXPECT_EQ(back.baudIndex, 4);
}

TEST(EepromImage, DamagedImagesAreRefusedWhole) {
    const QByteArray good = EncodeEeprom(FactoryMemory());
    QByteArray repeated = good;
    // The number of sections stays the same, so this catches a decoder that counts them without
    // noting which ones it has seen.
    repeated.replace("baud 1\n", "para 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n");
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"empty", QByteArray()},
        {"wrong first line", QByteArray("eeprom 2\n") + good.mid(good.indexOf('\n') + 1)},
        {"cut short", good.left(good.size() / 2)},
        {"word out of range", QByteArray(good).replace("para 500", "para 70000")},
        {"not a number", QByteArray(good).replace("para 500", "para five")},
        {"section repeated instead of another", repeated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SensorMemory m = FactoryMemory();
        // A marker that differs from the 500 in the image. A decoder that filled m while reading
        // could overwrite it before meeting the damage, so its survival shows that a refused image
        // changes nothing.
        m.para[PARA_POWER] = 42;
        EXPECT_FALSE(DecodeEeprom(c.text, &m).isEmpty());
        EXPECT_EQ(m.para[PARA_POWER], 42); // untouched
    }
}

// A store that cannot be written whole (the disk is full) is reported and leaves the
// image stored before as it was, not a short file a restart would refuse.
TEST(EepromImage, AFullDiskKeepsTheStoredImage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("eeprom.txt");
    SensorMemory m = FactoryMemory();
    m.para[PARA_POWER] = 751;
    ASSERT_EQ(SaveEepromFile(path, m), QString());
    m.para[PARA_POWER] = 42;
    {
        // The disk counts as full for as long as this object lives. The block ends before the file
        // is loaded again, so the load runs under normal conditions.
        const testfs::FullDisk full;
        EXPECT_FALSE(SaveEepromFile(path, m).isEmpty());
    }
    SensorMemory back = FactoryMemory();
    bool exists = false;
    ASSERT_EQ(LoadEepromFile(path, &back, &exists), QString());
    EXPECT_TRUE(exists);
    // The value of the first save; 42 would mean that the failed one got through.
    EXPECT_EQ(back.para[PARA_POWER], 751);
    // The failed save must not leave a half-written helper file beside the image either.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"eeprom.txt"});
}

// --- Fault rules ------------------------------------------------------------------------------

TEST(FaultRules, ParseTheTextForm) {
    struct Case {
        const char* text;
        FaultKind kind;
        // The defaults when a rule does not name them: value 0, order and row -1 for no
        // restriction, every 1 for each matching frame.
        int value, order, row, every;
        QList<int> pieces;
        int gap;
    };
    // Numbers may be decimal or hexadecimal, as order=0x05 shows. wrong-echo is listed with and
    // without a value, since its number is optional, whereas delay needs one.
    const Case cases[] = {
        {"no-reply", FaultKind::NoReply, 0, -1, -1, 1, {}, 0},
        {"no-reply,every=3", FaultKind::NoReply, 0, -1, -1, 3, {}, 0},
        {"no-reply,order=4", FaultKind::NoReply, 0, 4, -1, 1, {}, 0},
        {"delay=3100", FaultKind::Delay, 3100, -1, -1, 1, {}, 0},
        {"split=20+16,gap=50", FaultKind::Split, 0, -1, -1, 1, {20, 16}, 50},
        {"cut=30", FaultKind::Cut, 30, -1, -1, 1, {}, 0},
        {"extra=4", FaultKind::Extra, 4, -1, -1, 1, {}, 0},
        {"wrong-header,order=0x05", FaultKind::WrongHeader, 0, 5, -1, 1, {}, 0},
        {"wrong-echo,order=2,row=5", FaultKind::WrongEcho, 0, 2, 5, 1, {}, 0},
        {"wrong-echo=3", FaultKind::WrongEcho, 3, -1, -1, 1, {}, 0},
        {"verbatim", FaultKind::Verbatim, 0, -1, -1, 1, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        FaultRule r;
        ASSERT_EQ(ParseFaultRule(QString::fromLatin1(c.text), &r), QString());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.order, c.order);
        EXPECT_EQ(r.row, c.row);
        EXPECT_EQ(r.every, c.every);
        EXPECT_EQ(r.pieces, c.pieces);
        EXPECT_EQ(r.gapMs, c.gap);
        // The description reads back as the same rule.
        FaultRule again;
        // The description has to stay within the syntax the parser accepts, so a change to one of
        // them must be made in the other too.
        ASSERT_EQ(ParseFaultRule(DescribeFaultRule(r), &again), QString());
        EXPECT_EQ(again.kind, r.kind);
        EXPECT_EQ(again.order, r.order);
        EXPECT_EQ(again.pieces, r.pieces);
    }
    // Among these are a missing number, one given to a fault that takes none, a piece that is not
    // a number, a negative delay, an unknown key and every=0, which would match no frame.
    for (const char* bad : {"", "delay", "bogus", "split=20+x", "no-reply=3", "delay=-5",
                            "delay=100,colour=3", "no-reply,every=0", "cut=2,gap=3040"}) {
        FaultRule r;
        EXPECT_FALSE(ParseFaultRule(QString::fromLatin1(bad), &r).isEmpty()) << bad;
    }
}

} // namespace

namespace {

TEST(FrameLog, LinesAreReadableAndQueriesKeepTheOrder) {
    sim::LogEntry e;
    // 1.5 seconds plus 2 microseconds; the log shows six decimals, so this prints as 1.500002.
    e.nsecs = 1'500'000'000 + 2'000;
    e.direction = sim::LogDirection::Reply;
    e.order = 5;
    e.bytes = Hex("00AA0005");
    e.note = QStringLiteral("delayed 3100 ms");
    EXPECT_EQ(sim::FrameLog::Format(e),
              QStringLiteral("1.500002 TX  ORD_GETDATA 00 AA 00 05 # delayed 3100 ms"));
    // An order without a name is shown as a dash with its number, and with an empty note the #
    // goes as well.
    e.direction = sim::LogDirection::Ignored;
    e.order = 77;
    e.note.clear();
    EXPECT_EQ(sim::FrameLog::Format(e), QStringLiteral("1.500002 IGN -(77) 00 AA 00 05"));

    sim::FrameLog frames;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    frames.SetOutput(&out);
    // The limit counts entries of both directions. After four requests and one reply, memory holds
    // requests 3 and 4 and the reply, so the reply takes one of the three places.
    frames.SetMemoryLimit(3);
    for (int order : {1, 2, 3, 4})
        frames.Append(sim::LogDirection::Request, order, Request(uint16_t(order)));
    frames.Append(sim::LogDirection::Reply, 4, Hex("00AA"));
    EXPECT_EQ(frames.RequestOrders(), (QList<int>{3, 4})); // the oldest fell out of memory
    EXPECT_EQ(frames.Requests().last(), Request(4));
    EXPECT_EQ(out.data().count('\n'), 5); // but every line reached the output
}

} // namespace
