// The arithmetic of the calibration: the power-search rule, the grid's validation, the
// table built from it and its reduction to the sensor's 1001 words.

#include "calibration/calibtable.h"
#include "calibration/powersearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <functional>
#include <limits>
#include <vector>

namespace {

using namespace calibration;

// --- Power search ----------------------------------------------------------------------

// The powers the ten steps measure at, and the power found, for a sensor whose brighter
// channel reads reading(power).
struct SearchRun {
    // Each entry is taken before its reading moves the point, so the list holds the powers
    // actually measured, not the ones decided on.
    std::vector<int> measured;
    // The power left after the last reading has been applied; in the cases below it equals the
    // last power measured.
    int found = 0;
};

// Replaces the sensor by a pure function of power and feeds each reading back into
// NextSearchPoint. The default SearchPoint supplies the starting power, 512 in every case below.
SearchRun RunSearch(const std::function<uint16_t(uint16_t)>& reading) {
    SearchRun run;
    SearchPoint point;
    for (int step = 0; step < searchSteps; ++step) {
        run.measured.push_back(point.power);
        point = NextSearchPoint(point, reading(point.power));
    }
    run.found = point.power;
    return run;
}

// Compares the whole path as well as the result, since a wrong step could still end at the right
// power.
TEST(PowerSearch, BisectionFollowsTheReading) {
    struct Case {
        const char* name;
        std::function<uint16_t(uint16_t)> reading;
        std::vector<int> measured;
        int found;
    };
    // With five times power, 512 reads 2560, which is low, so 768 follows; that reads 3840, which
    // is high, so 640 follows. Near the end 750 reads exactly 3750 and still goes up, and 751
    // reads 3755, where the search stays. A reading that is always low shows the upper limit: 992
    // would step past 1000 and is held there.
    const Case cases[] = {
        {"five times power", [](uint16_t p) { return static_cast<uint16_t>(5 * p); },
         {512, 768, 640, 704, 736, 752, 744, 748, 750, 751}, 751},
        {"always high", [](uint16_t) { return uint16_t{4000}; },
         {512, 256, 128, 64, 32, 16, 8, 4, 2, 1}, 1},
        {"always low", [](uint16_t) { return uint16_t{100}; },
         {512, 768, 896, 960, 992, 1000, 1000, 1000, 1000, 1000}, 1000},
        // Exactly the target counts as low: the power goes up.
        {"exactly 3750", [](uint16_t) { return searchTarget; },
         {512, 768, 896, 960, 992, 1000, 1000, 1000, 1000, 1000}, 1000},
        {"just above 3750", [](uint16_t) { return uint16_t{3751}; },
         {512, 256, 128, 64, 32, 16, 8, 4, 2, 1}, 1},
    };
    for (const Case& c : cases) {
        const SearchRun run = RunSearch(c.reading);
        EXPECT_EQ(run.measured, c.measured) << c.name;
        EXPECT_EQ(run.found, c.found) << c.name;
    }
}

// When both channels are equal, either one serves as the brighter.
TEST(PowerSearch, BrighterChannelAndAcceptanceWindow) {
    EXPECT_EQ(BrighterChannel(3000, 2000), 3000);
    EXPECT_EQ(BrighterChannel(2000, 3000), 3000);
    EXPECT_EQ(BrighterChannel(2345, 2345), 2345);
    // Both ends of the window are exclusive: 2501 to 3899 pass, 2500 and 3900 do not. The target
    // of 3750 lies inside it, as does the 3755 that the first search case ends on.
    const struct {
        uint16_t reading;
        bool accepted;
    } window[] = {{2500, false}, {2501, true}, {3755, true}, {3899, true}, {3900, false},
                  {0, false},    {65535, false}};
    for (const auto& w : window) {
        EXPECT_EQ(SearchResultAccepted(w.reading), w.accepted) << w.reading;
    }
}

// --- Grid and table ----------------------------------------------------------------------

class Table : public testing::Test {
protected:
    // The table needs its full size from the start, because Span() makes a view of fixed length
    // over it and a shorter vector would be undefined behaviour.
    Table() : grid(DefaultGrid()), table(biasEntries, 0) {}
    GridCheck Calculate() { return CalculateCalibrationTable(grid, Span()); }
    std::span<uint16_t, biasEntries> Span() { return std::span<uint16_t, biasEntries>(table); }
    // Rows count from 1 here, as in the row numbers of GridCheck, while the grid itself is indexed
    // from 0.
    void SetRow(int row, double c1, double c2) { grid[row - 1] = {c1, c2}; }
    // Reduces whatever the table holds at the moment, so Calculate() has to succeed first for the
    // words to mean anything.
    std::vector<uint16_t> Reduced() {
        std::vector<uint16_t> reduced(tableWords, 0);
        ReduceCalibrationTable(std::span<const uint16_t, biasEntries>(table),
                               std::span<uint16_t, tableWords>(reduced));
        return reduced;
    }

    Grid grid;
    std::vector<uint16_t> table;
};

// With the identity, each reduced word shows which table entry it was taken from: words 0 to 499
// come from every 4th entry, words 500 to 1000 from every 36th starting at 2000. The last one is
// 2000 + 36 * 500 = 20000.
TEST_F(Table, DefaultGridIsTheIdentity) {
    ASSERT_EQ(Calculate().fault, GridFault::None);
    for (int x = 0; x < biasEntries; ++x) {
        ASSERT_EQ(table[x], x) << x;
    }
    const std::vector<uint16_t> reduced = Reduced();
    for (int p = 0; p < 500; ++p) {
        ASSERT_EQ(reduced[p], 4 * p) << p;
    }
    for (int p = 0; p <= 500; ++p) {
        ASSERT_EQ(reduced[500 + p], 2000 + 36 * p) << p;
    }
}

// Cells are scaled by ten, so the row becomes the point (1000, 1100) between the two anchors.
// Above it the slope is 18900 / 19000, and fractions are cut off: entry 2000 is 1100 + 994.7,
// stored as 2094.
TEST_F(Table, OnePointBendsTheLine) {
    SetRow(2, 100.0, 110.0);
    ASSERT_EQ(Calculate().fault, GridFault::None);
    const std::pair<int, int> entries[] = {{10, 11},       {999, 1098},     {1000, 1100},
                                           {1001, 1100},   {2000, 2094},    {10000, 10052},
                                           {19999, 19999}, {20000, 20000}};
    for (auto [x, value] : entries) {
        EXPECT_EQ(table[x], value) << "biasBuf[" << x << "]";
    }
    const std::vector<uint16_t> reduced = Reduced();
    // Word 499 is entry 4 * 499 = 1996 and word 501 is entry 2000 + 36 = 2036, so these words
    // check both spacings on either side of the change at word 500.
    const std::pair<int, int> words[] = {
        {250, 1100}, {499, 2090}, {500, 2094}, {501, 2130}, {1000, 20000}};
    for (auto [p, value] : words) {
        EXPECT_EQ(reduced[p], value) << "biasBuf1001[" << p << "]";
    }
}

// Rows 3 and 4 both fall on x = 500, and the later one gives 450. Row 10 lies to the left of them
// and still gets its exact value at x = 300, which needs the points ordered by x and not by row.
TEST_F(Table, PointsAreSortedTruncatedAndALaterRowWins) {
    SetRow(3, 50.0, 40.0);
    SetRow(4, 50.0, 45.0);
    SetRow(7, 123.45, 0.29); // x = 1234, y = 2
    SetRow(9, -2.0, 30.0);   // below -1: not used, no message
    SetRow(10, 30.0, 60.0);  // rows need not be sorted
    ASSERT_EQ(Calculate().fault, GridFault::None);
    EXPECT_EQ(table[300], 600);
    EXPECT_EQ(table[500], 450);
    EXPECT_EQ(table[1234], 2);
}

// Each case changes only a few rows of a valid grid, so the fault, row and column reported can be
// tied to that change. Column 0 means that the fault concerns the row as a whole.
TEST_F(Table, FaultsAreReportedWhereTheyAre) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, double, double>> rows;
        GridCheck expected;
    };
    // NaN compares false with every limit, so a range test that only looks for values too low or
    // too high would let it pass.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"anchor row 1 column 1", {{1, -1.0, 0.0}}, {GridFault::AnchorUnset, 1, 1}},
        // The anchor test comes first, whatever else is wrong.
        {"anchor row 50 column 2", {{50, 2000.0, -1.0}, {5, -1.0, 30.0}},
         {GridFault::AnchorUnset, 50, 2}},
        {"column 1 before column 2", {{50, 2000.0, -1.0}, {1, -1.0, 0.0}},
         {GridFault::AnchorUnset, 1, 1}},
        {"half row, column 1 disabled", {{6, -1.0, 30.0}}, {GridFault::HalfRow, 6, 0}},
        {"half row, column 2 disabled", {{8, 30.0, -1.0}}, {GridFault::HalfRow, 8, 0}},
        {"first offending row", {{12, 30.0, -1.0}, {20, -1.0, 5.0}}, {GridFault::HalfRow, 12, 0}},
        // Column-1 values whose index falls outside the table.
        {"raw -0.1", {{4, -0.1, 10.0}}, {GridFault::RawOutOfRange, 4, 1}},
        {"raw -0.9", {{4, -0.9, 10.0}}, {GridFault::RawOutOfRange, 4, 1}},
        {"raw 2000.1", {{4, 2000.1, 10.0}}, {GridFault::RawOutOfRange, 4, 1}},
        {"ref 3276.8", {{4, 100.0, 3276.8}}, {GridFault::RefOutOfRange, 4, 2}},
        {"ref -0.5", {{4, 100.0, -0.5}}, {GridFault::RefOutOfRange, 4, 2}},
        {"ref huge", {{4, 100.0, 1e300}}, {GridFault::RefOutOfRange, 4, 2}},
        {"ref NaN", {{4, 100.0, nan}}, {GridFault::RefOutOfRange, 4, 2}},
        {"no point at 0.0", {{1, 5.0, 0.0}}, {GridFault::AnchorMisplaced, 1, 1}},
        {"no point at 2000.0", {{50, 1999.0, 2000.0}}, {GridFault::AnchorMisplaced, 50, 1}},
    };
    for (const Case& c : cases) {
        // Starts afresh for each case; otherwise the bad rows of the previous case would be
        // reported instead.
        grid = DefaultGrid();
        for (auto [row, c1, c2] : c.rows) {
            SetRow(row, c1, c2);
        }
        // The value 7 in every entry is a marker that makes any partial write by a refused
        // calculation visible.
        std::fill(table.begin(), table.end(), uint16_t{7});
        const GridCheck check = Calculate();
        EXPECT_EQ(check.fault, c.expected.fault) << c.name;
        EXPECT_EQ(check.row, c.expected.row) << c.name;
        EXPECT_EQ(check.column, c.expected.column) << c.name;
        EXPECT_NE(std::string(GridFaultText(check.fault)), "") << c.name;
        // A refused grid leaves the table as it was.
        EXPECT_TRUE(std::all_of(table.begin(), table.end(), [](uint16_t v) { return v == 7; }))
            << c.name;
    }
}

// Tests the largest values still accepted: 3276.7 becomes 32767, whereas 3276.8 is refused above.
// Halfway between 32767 and 0 lies 16383.5, which is cut to 16383.
TEST_F(Table, ExtremeRangesStayWithinTheTable) {
    SetRow(2, 0.05, 3276.7); // x = 0 replaces the low anchor
    SetRow(50, 2000.09, 0.0); // x = 20000 still
    ASSERT_EQ(Calculate().fault, GridFault::None);
    EXPECT_EQ(table[0], 32767);
    EXPECT_EQ(table[20000], 0);
    EXPECT_EQ(table[10000], 16383);
}

// The texts are compared character by character, including the space before each carriage return
// and line feed. No fault gives an empty string, not a null pointer.
TEST(TableTexts, MessagesAreTheOperatorsTexts) {
    EXPECT_STREQ(GridFaultText(GridFault::AnchorUnset),
                 "Cells GF=0.0 and GF=2000.0 must be set! \r\nDefault for row 0 is 0.0! \r\n"
                 "Default for row 2000.0 is 2000.0!");
    EXPECT_STREQ(GridFaultText(GridFault::HalfRow),
                 "Both cells in a row must be set or disabled (-1).");
    EXPECT_STREQ(GridFaultText(GridFault::None), "");
}

} // namespace
