/*
 * Checks how the parameter set, the teach table and the measured data are turned into 16-bit words
 * and back. A block holds 16 scalar words followed by 31 rows of four table words, whereas a reply
 * puts two header words before its content, so the same scalar sits two words later there. The
 * evaluation mode held in the variables decides how table words are read: whole numbers in mode 0,
 * tenths in mode 1, and left alone in any other mode. The parameters must therefore be taken over
 * before the rows. Most tests pass their own buffers and variables, and the last one works on the
 * program-wide records and resets them before and after.
 */
#include "params/conversions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using params::ReplyKind;
using params::SensorParameters;

// Scalars with distinct values, so that a parameter landing in the wrong word shows.
SensorParameters DistinctScalars() {
    SensorParameters v;
    v.power = 1000;
    v.pmod = 1;
    v.average = 64;
    // Mode 0 is only the starting point: the tests that depend on the mode assign their own
    // afterwards.
    v.evalmode = 0;
    v.hold = 5;
    v.intlim = 6;
    // Must stay at or below 31, because reading a block back limits this parameter and the round
    // trip would then return a different number.
    v.maxno = 7;
    v.digitalout = 8;
    v.trigger = 9;
    v.extteach = 10;
    v.anaoutbeg = 11;
    v.anaoutend = 12;
    v.bias = 13;
    v.sttrsh = 14;
    v.profilbeg = 15;
    v.profilend = 16;
    return v;
}

// Lists the scalars in block order, so that entry i can be compared directly with word i. The
// table is left out and has its own comparison in SameTable.
std::array<uint16_t, 16> Scalars(const SensorParameters& v) {
    return {v.power, v.pmod,       v.average,   v.evalmode, v.hold,      v.intlim,
            v.maxno, v.digitalout, v.trigger,   v.extteach, v.anaoutbeg, v.anaoutend,
            v.bias,  v.sttrsh,     v.profilbeg, v.profilend};
}

// Compares exactly, without a tolerance, so a cell that comes back one unit or one rounding step
// off counts as different.
bool SameTable(const SensorParameters& a, const SensorParameters& b) {
    for (int r = 0; r < params::anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            if (a.cttDouble[r][k] != b.cttDouble[r][k]) {
                return false;
            }
        }
    }
    return true;
}

// A block pre-filled with a pattern, so that words a conversion must not touch are seen.
std::array<uint16_t, 512> PatternBlock() {
    std::array<uint16_t, 512> pp{};
    for (size_t i = 0; i < pp.size(); ++i) {
        // Each word carries its own index: word 16 holds 0xB010. The largest, 0xB1FF, still fits
        // in 16 bits, so the cast loses nothing.
        pp[i] = static_cast<uint16_t>(0xB000 + i);
    }
    return pp;
}

// The rule is to cut the fraction first and then keep the remainder modulo 65536: 65537.5 becomes
// 65537 and then 1, and -1.9 becomes -1 and then 0xFFFF. A plain cast of an out-of-range double to
// an integer is undefined in C++, so these results need code of their own.
TEST(TruncToWord, TruncatesTowardZeroAndKeepsLow16Bits) {
    const double inf = std::numeric_limits<double>::infinity();
    // The large values go past what a 64-bit integer can hold, so going through one is not enough.
    // 2^64 + 2^12 must still give 0x1000, and -3 * 2^62 - 2^11 leaves -2048, which is 0xF800.
    // Infinities and NaN have no remainder and give 0.
    struct Case {
        double value;
        uint16_t word;
    } cases[] = {
        {0.0, 0},
        {7.9, 7},
        {-0.0, 0},
        {-0.5, 0},
        {-1.0, 0xFFFF},
        {-1.9, 0xFFFF},
        {65535.9, 65535},
        {65536.0, 0},
        {65537.5, 1},
        {-65536.0, 0},
        {-65537.0, 0xFFFF},
        {1e10, static_cast<uint16_t>(10000000000LL & 0xFFFF)},
        {-1e10, static_cast<uint16_t>(-10000000000LL & 0xFFFF)},
        {std::ldexp(1.0, 53) + 2.0, 2},
        {-std::ldexp(1.0, 53) - 2.0, 0xFFFE},
        {std::ldexp(1.0, 63), 0},
        {std::ldexp(1.0, 64) + std::ldexp(1.0, 12), 0x1000},
        {-std::ldexp(3.0, 62) - std::ldexp(1.0, 11), 0xF800},
        {1e300, 0},
        {-1e300, 0},
        {inf, 0},
        {-inf, 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(params::TruncToWord(c.value), c.word);
    }
}

// Mode 1 multiplies by ten before cutting: 12.37 becomes 123.7, is stored as 123 and comes back as
// 12.3. Mode 0 stores the whole part only. A negative value does not survive, since -1 is stored
// as 0xFFFF and read back as 65535.
TEST(TablePacking, RoundTripsByEvaluationMode) {
    struct Case {
        uint16_t evalmode;
        double value;
        uint16_t word;
        double readBack;
    } cases[] = {
        {1, 2.3, 23, 2.3},
        {1, 12.37, 123, 12.3},
        {1, 6553.5, 65535, 6553.5},
        {1, 0.09, 0, 0.0},
        {0, 7.9, 7, 7.0},
        {0, -1.0, 0xFFFF, 65535.0},
        {0, 65535.0, 65535, 65535.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "evalmode " << c.evalmode << " value " << c.value);
        const uint16_t word = params::PackTableValue(c.value, c.evalmode);
        EXPECT_EQ(word, c.word);
        EXPECT_DOUBLE_EQ(params::UnpackTableWord(word, c.evalmode), c.readBack);
    }
}

TEST(CopyVarsToPP, WritesBlockLayout) {
    SensorParameters v = DistinctScalars();
    for (int r = 0; r < params::anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            // Row and column can be read from the number, and the quarter tells the modes apart:
            // 302.25 is stored as 302 in mode 0 and as 3022 in mode 1. The largest cell, 3003.25,
            // gives 30032 and still fits in a word.
            v.cttDouble[r][k] = 100.0 * r + k + 0.25;
        }
    }
    for (uint16_t evalmode : {0, 1}) {
        SCOPED_TRACE(evalmode);
        v.evalmode = evalmode;
        std::array<uint16_t, 512> pp = PatternBlock();
        params::CopyVarsToPP(v, pp.data());
        // Taken after the mode has been assigned, so that the expected word 3 follows the loop.
        const std::array<uint16_t, 16> scalars = Scalars(v);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(pp[i], scalars[i]) << "word " << i;
        }
        EXPECT_EQ(pp[16], evalmode == 1 ? 2 : 0);                  // row 0, col 0: 0.25
        // A cell lies at word 16 + 4 * row + column. With 31 rows the table ends at word 139, and
        // word 140 must still carry the pattern.
        EXPECT_EQ(pp[16 + 4 * 3 + 2], evalmode == 1 ? 3022 : 302); // row 3, col 2: 302.25
        EXPECT_EQ(pp[139], evalmode == 1 ? 30032 : 3003);          // row 30, col 3: 3003.25
        EXPECT_EQ(pp[140], 0xB000 + 140) << "words after the block are not touched";
    }
}

// A mode other than 0 and 1 gives no rule for packing the cells. The scalars are still written,
// the mode itself included, but the 999 in the first cell must not reach word 16.
TEST(CopyVarsToPP, OtherEvaluationModeKeepsTheTableWords) {
    SensorParameters v = DistinctScalars();
    v.evalmode = 2;
    v.cttDouble[0][0] = 999.0;
    std::array<uint16_t, 512> pp = PatternBlock();
    params::CopyVarsToPP(v, pp.data());
    EXPECT_EQ(pp[3], 2);
    for (int i = 16; i < 512; ++i) {
        EXPECT_EQ(pp[i], 0xB000 + i) << "word " << i;
    }
}

TEST(CopyScalarsToPP, LeavesTheTableWordsAlone) {
    SensorParameters v = DistinctScalars();
    // In mode 0 the full copy would write this 999 to word 16, so the pattern found there shows
    // that only the scalars were copied.
    v.cttDouble[0][0] = 999.0;
    std::array<uint16_t, 512> pp = PatternBlock();
    params::CopyScalarsToPP(v, pp.data());
    EXPECT_EQ(pp[0], 1000);
    EXPECT_EQ(pp[15], 16);
    EXPECT_EQ(pp[16], 0xB000 + 16);
}

// A reply in the first 18 words of the block, words 18-139 holding an older block.
std::array<uint16_t, 512> Reply(uint16_t head, uint16_t kind,
                                std::initializer_list<uint16_t> content) {
    // Words beyond the given content keep the pattern, so a conversion that reads too far picks up
    // numbers starting at 0xB000 instead of harmless zeros.
    std::array<uint16_t, 512> pp = PatternBlock();
    pp[0] = head;
    pp[1] = kind;
    int i = 2;
    for (uint16_t w : content) {
        pp[i++] = w;
    }
    return pp;
}

// The row count is limited to the 31 rows of the table, so that later loops over the rows in use
// stay inside it. The limit itself passes unchanged, and 32 and 65535 both become 31.
TEST(CopyPPtoVars, ParameterReplySetsTheScalarsAndClampsMaxno) {
    struct Case {
        uint16_t maxnoWord;
        uint16_t maxno;
    } cases[] = {{0, 0}, {31, 31}, {32, 31}, {40, 31}, {65535, 31}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxnoWord);
        SensorParameters v;
        v.cttDouble[5][1] = 42.0;
        // Content starts at word 2, so power is read from word 2 and the row count from word 8,
        // not from words 0 and 6 as in a stored block.
        const auto pp =
            Reply(0x00AA, 3, {500, 1, 32, 1, 4, 5, c.maxnoWord, 7, 8, 9, 10, 11, 12, 13, 14, 15});
        EXPECT_EQ(params::CopyPPtoVars(pp.data(), v), ReplyKind::Parameters);
        const std::array<uint16_t, 16> expected = {500, 1, 32, 1,  4,  5,  c.maxno, 7,
                                                   8,   9, 10, 11, 12, 13, 14,      15};
        EXPECT_EQ(Scalars(v), expected);
        EXPECT_EQ(v.cttDouble[5][1], 42.0) << "a parameter reply carries no table";
    }
}

// A row reply holds the row number, counted from 0, and four cell words, but no mode, so the mode
// already in the variables is used: 1000 is read as 1000 in mode 0 and as 100 in mode 1. In mode 2
// the reply is still recognised as a row, yet nothing is stored. Row 31 is the first one past the
// end and is reported as out of range.
TEST(CopyPPtoVars, TeachRowReplyUsesTheCurrentEvaluationMode) {
    struct Case {
        uint16_t evalmode;
        uint16_t row;
        ReplyKind kind;
        std::array<double, 4> rowAfter; // of row 30
    } cases[] = {
        {0, 30, ReplyKind::TeachRow, {1000, 50, 700, 20}},
        {1, 30, ReplyKind::TeachRow, {100, 5, 70, 2}},
        {2, 30, ReplyKind::TeachRow, {-1, -1, -1, -1}},
        {0, 31, ReplyKind::TeachRowOutOfRange, {-1, -1, -1, -1}},
        {1, 65535, ReplyKind::TeachRowOutOfRange, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "evalmode " << c.evalmode << " row " << c.row);
        SensorParameters v = DistinctScalars();
        v.evalmode = c.evalmode;
        for (auto& row : v.cttDouble) {
            for (double& cell : row) {
                // Words are unsigned, so no conversion can produce -1, and a cell that still holds
                // it has not been written.
                cell = -1;
            }
        }
        const SensorParameters before = v;
        const auto pp = Reply(0x00AA, 4, {c.row, 1000, 50, 700, 20});
        EXPECT_EQ(params::CopyPPtoVars(pp.data(), v), c.kind);
        for (int k = 0; k < 4; ++k) {
            EXPECT_DOUBLE_EQ(v.cttDouble[30][k], c.rowAfter[k]) << "column " << k;
        }
        // Row 30 has been checked above and is put back to -1, so that the whole-table comparison
        // now speaks for the other 30 rows.
        v.cttDouble[30][0] = v.cttDouble[30][1] = v.cttDouble[30][2] = v.cttDouble[30][3] = -1;
        EXPECT_TRUE(SameTable(v, before)) << "no other row changes";
        EXPECT_EQ(Scalars(v), Scalars(before));
    }
}

// A frame is used only if word 0 is 0x00AA and word 1 is 3 or 4, and the result tells which of the
// two tests failed.
TEST(CopyPPtoVars, OtherFramesChangeNothing) {
    struct Case {
        const char* name;
        uint16_t head, kind;
        ReplyKind result;
    } cases[] = {
        {"request header", 0x0055, 3, ReplyKind::NotAReply},
        {"teach row with request header", 0x0055, 4, ReplyKind::NotAReply},
        {"data reply", 0x00AA, 5, ReplyKind::OtherOrder},
        {"echo of SENDPARA", 0x00AA, 1, ReplyKind::OtherOrder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SensorParameters v = DistinctScalars();
        v.cttDouble[2][2] = 3.5;
        // The content would leave traces if it were taken by mistake. Read as a row it names row 2
        // and would turn the 3.5 into 9, and read as parameters it would overwrite all the
        // scalars.
        const auto pp = Reply(c.head, c.kind, {2, 9, 9, 9, 9, 9, 40, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        EXPECT_EQ(params::CopyPPtoVars(pp.data(), v), c.result);
        EXPECT_EQ(Scalars(v), Scalars(DistinctScalars()));
        EXPECT_EQ(v.cttDouble[2][2], 3.5);
    }
}

// An upload: the parameter reply brings evalmode 1, so the rows that follow are tenths.
TEST(CopyPPtoVars, UploadConvertsRowsWithTheReportedMode) {
    SensorParameters v; // evalmode 0 before the upload
    auto pp = Reply(0x00AA, 3, {500, 0, 32, 1, 0, 0, 3, 1, 0, 0, 0, 1000, 0, 0, 10, 90});
    ASSERT_EQ(params::CopyPPtoVars(pp.data(), v), ReplyKind::Parameters);
    // The row must come after the parameters. Converted with the mode 0 that was valid before the
    // upload, 123 would stay 123 instead of becoming 12.3.
    pp = Reply(0x00AA, 4, {0, 123, 5, 7, 0});
    ASSERT_EQ(params::CopyPPtoVars(pp.data(), v), ReplyKind::TeachRow);
    EXPECT_DOUBLE_EQ(v.cttDouble[0][0], 12.3);
    EXPECT_DOUBLE_EQ(v.cttDouble[0][1], 0.5);
}

TEST(CopyFileParatoVars, ReadsBlockLayoutWithoutHeaderTest) {
    std::array<uint16_t, 512> pp = PatternBlock();
    // Words 0-1 look like a reply header; a file has none, so they are power and pmod.
    const std::array<uint16_t, 16> scalars = {0x00AA, 3, 64, 1,  4,  5,  40, 7,
                                              8,      9, 10, 11, 12, 13, 14, 15};
    // Only the first 16 words are replaced. The rest of the pattern becomes table content, read as
    // tenths because word 3 is 1.
    std::copy(scalars.begin(), scalars.end(), pp.begin());
    pp[16] = 123;
    pp[139] = 65535;
    SensorParameters v;
    params::CopyFileParatoVars(pp.data(), v);
    std::array<uint16_t, 16> expected = scalars;
    // The row count is limited here too: the 40 in word 6 is read as 31.
    expected[6] = 31;
    EXPECT_EQ(Scalars(v), expected);
    EXPECT_DOUBLE_EQ(v.cttDouble[0][0], 12.3);
    EXPECT_DOUBLE_EQ(v.cttDouble[30][3], 6553.5);
    // A word the test did not set itself: word 17 holds 45073, so the second cell must read
    // 4507.3.
    EXPECT_DOUBLE_EQ(v.cttDouble[0][1], (0xB000 + 17) / 10.0);
}

// The scalars are taken over even with a mode that has no table format. The cell at row 4 belongs
// to word 32, and its 2.5 would be lost if the pattern there were converted.
TEST(CopyFileParatoVars, OtherEvaluationModeKeepsTheTable) {
    std::array<uint16_t, 512> pp = PatternBlock();
    pp[3] = 7;
    SensorParameters v;
    v.cttDouble[4][0] = 2.5;
    params::CopyFileParatoVars(pp.data(), v);
    EXPECT_EQ(v.evalmode, 7);
    EXPECT_EQ(v.cttDouble[4][0], 2.5);
}

// What is saved is what loads back: whole numbers in mode 0, tenths in mode 1.
TEST(CopyFileParatoVars, RestoresWhatCopyVarsToPPWrote) {
    for (uint16_t evalmode : {0, 1}) {
        SCOPED_TRACE(evalmode);
        SensorParameters saved = DistinctScalars();
        saved.evalmode = evalmode;
        for (int r = 0; r < params::anzVec; ++r) {
            for (int k = 0; k < 4; ++k) {
                // Spreads the 124 cells over the range of a word, with a different value in each.
                // The product first passes 65535 at row 8, column 0: 32 * 2113 = 67616 wraps to
                // 2080, which is 208.0 in mode 1.
                const int units = (r * 4 + k) * 2113 % 65536;
                saved.cttDouble[r][k] = evalmode == 1 ? units / 10.0 : units;
            }
        }
        // Starts at zero rather than with the pattern, since all 140 words that are read back have
        // been written by CopyVarsToPP first.
        std::array<uint16_t, 512> pp{};
        params::CopyVarsToPP(saved, pp.data());
        SensorParameters loaded;
        params::CopyFileParatoVars(pp.data(), loaded);
        EXPECT_EQ(Scalars(loaded), Scalars(saved));
        EXPECT_TRUE(SameTable(loaded, saved));
    }
}

TEST(CopyDatatoVars, MapsWordsTwoToTwelve) {
    struct Case {
        uint16_t gfWord;
        double gf;
    } cases[] = {{1234, 123.4}, {0xFFFF, 6553.5}, {0, 0.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gfWord);
        // Words 0 and 1 are the header and words 13 to 17 are filler. The values from 101 upward
        // differ, so a field filled from a neighbouring word is noticed.
        const std::array<uint16_t, 18> databuf = {0x00AA, 5,        101,    102,    103,    104,
                                                  105,    c.gfWord, 255,    108,    0x8001, 2501,
                                                  1,      0xEEEE,   0xEEEE, 0xEEEE, 0xEEEE, 0xEEEE};
        params::MeasuredData d;
        params::CopyDatatoVars(databuf.data(), d);
        EXPECT_EQ(d.dataChRef, 101);
        EXPECT_EQ(d.dataChDir, 102);
        EXPECT_EQ(d.dataChDif, 103);
        EXPECT_EQ(d.dataNorm, 104);
        EXPECT_EQ(d.dataInt, 105);
        EXPECT_EQ(d.dataGf, c.gfWord);
        EXPECT_EQ(d.dataVec, 255);
        EXPECT_EQ(d.dataTemp, 108);
        EXPECT_EQ(d.dataGfRaw, 0x8001);
        EXPECT_EQ(d.dataPP, 2501);
        EXPECT_EQ(d.dataTrigger, 1);
        EXPECT_DOUBLE_EQ(d.dataGfDouble, c.gf);
        // 0x8001 is 32769 when read as unsigned, hence 3276.9. Read as a signed word it would come
        // out negative.
        EXPECT_DOUBLE_EQ(d.dataGfRawDouble, 3276.9);
        EXPECT_DOUBLE_EQ(d.dataPPDouble, 250.1);
    }
}

// The operations without arguments work on the program-wide records.
TEST(ConversionRecords, OperationsUseTheProgramWideRecords) {
    // The records outlive a single test, so values left by an earlier one must be removed before
    // anything is checked here.
    params::ResetParameterState();
    params::sensorParameters = DistinctScalars();
    params::sensorParameters.cttDouble[0][0] = 77.0;
    // A marker in the first table word. The calibration copy must leave the 5 in place although
    // the cell holds 77, and the full copy then replaces it.
    params::wordBuffers.pp[16] = 5;
    params::CopyCalibVarsToPP();
    EXPECT_EQ(params::wordBuffers.pp[0], 1000);
    EXPECT_EQ(params::wordBuffers.pp[16], 5);
    params::CopyVarsToPP();
    EXPECT_EQ(params::wordBuffers.pp[16], 77);

    // The same buffer now plays a received row: row 1 with 12 in its first cell. The variables
    // still have mode 0 from DistinctScalars, so the word is read as 12 and not 1.2.
    params::wordBuffers.pp[0] = 0x00AA;
    params::wordBuffers.pp[1] = 4;
    params::wordBuffers.pp[2] = 1;
    params::wordBuffers.pp[3] = 12;
    EXPECT_EQ(params::CopyPPtoVars(), ReplyKind::TeachRow);
    EXPECT_EQ(params::sensorParameters.cttDouble[1][0], 12.0);

    // Now the buffer is read as a stored block, without a header test, so the 0x00AA becomes the
    // power and word 6 the row count. Word 3 still holds 12, which makes that the evaluation mode
    // and leaves the table untouched.
    params::wordBuffers.pp[6] = 40;
    params::CopyFileParatoVars();
    EXPECT_EQ(params::sensorParameters.power, 0x00AA);
    EXPECT_EQ(params::sensorParameters.maxno, 31);

    // Measured data have a buffer of their own, in which word 7 is the GF value.
    params::wordBuffers.databuf[7] = 1234;
    params::CopyDatatoVars();
    EXPECT_DOUBLE_EQ(params::measuredData.dataGfDouble, 123.4);
    // The checks above are all EXPECT, which carry on after a failure, so this reset is reached
    // and later tests do not start with these values.
    params::ResetParameterState();
}

} // namespace
