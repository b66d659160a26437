// The overview's figures against values worked out by hand: Cp = 2T / 6s and
// Cpk = min(G + T - mean, mean - (G - T)) / 3s with the sample standard deviation s, the
// bad share as the monitor counts it, and what is shown where a figure has no meaning.

#include "dashboard/figures.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using cli::GlossBand;
using dashboard::NoCapability;

struct FigureCase {
    const char* what;
    std::vector<double> values;
    std::optional<GlossBand> band;
    double mean;
    double sd;
    std::optional<double> badPercent;
    std::optional<double> cp;
    std::optional<double> cpk;
    NoCapability why;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FigureCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const FigureCase& c, std::ostream* os) {
    *os << c.what;
}

class FiguresTest : public testing::TestWithParam<FigureCase> {};

// Presence is compared first and the value second, so a figure given where none is expected fails
// just as a missing one does. The function must return void, because ASSERT_EQ leaves it with a
// bare return; the calling test goes on with its next figure.
void ExpectNear(const std::optional<double>& actual, const std::optional<double>& expected,
                const char* name) {
    // This has to stop the function: with a figure expected but absent, the line below would
    // dereference an empty optional.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << name;
    if (expected) {
        // The expected figures are written with six decimals, so rounding alone can put them off
        // by up to 0.0000005.
        EXPECT_NEAR(*actual, *expected, 1e-6) << name;
    }
}

// A value right on an end counts as inside: {86, 87, 88, 87} with 85 +/- 3 has 88 on the upper end
// and a bad share of 0. In {80, 85, 85, 90} two of four values lie outside 82 to 88, which gives
// 50 percent.
TEST_P(FiguresTest, MatchHandWorkedValues) {
    const FigureCase& c = GetParam();
    const dashboard::Figures f = dashboard::ComputeFigures(c.values, c.band);
    EXPECT_EQ(f.count, static_cast<int>(c.values.size()));
    EXPECT_NEAR(f.mean, c.mean, 1e-9);
    EXPECT_NEAR(f.stdDev, c.sd, 1e-6);
    ExpectNear(f.badPercent, c.badPercent, "bad share");
    ExpectNear(f.cp, c.cp, "Cp");
    ExpectNear(f.cpk, c.cpk, "Cpk");
    // Cp and Cpk are absent for three different causes, and only this field tells them apart. The
    // bad share does not follow them: the single value 95 still counts as 100 percent bad.
    EXPECT_EQ(f.noCapability, c.why);
}

// s of {84, 85, 86, 85} = sqrt(2 / 3) = 0.816497; of {80, 85, 85, 90} = sqrt(50 / 3) =
// 4.082483; of {90, 91} and {84, 86} = sqrt(0.5) and sqrt(2).
INSTANTIATE_TEST_SUITE_P(
    Capability, FiguresTest,
    testing::Values(FigureCase{"centred: Cpk = Cp = 6 / (6 * 0.816497)",
                               {84, 85, 86, 85},
                               GlossBand{85, 3},
                               85.0,
                               0.816497,
                               0.0,
                               1.224745,
                               1.224745,
                               NoCapability::None},
                    FigureCase{"off centre: Cpk = (88 - 87) / (3 * 0.816497)",
                               {86, 87, 88, 87},
                               GlossBand{85, 3},
                               87.0,
                               0.816497,
                               0.0,
                               1.224745,
                               0.408248,
                               NoCapability::None},
                    FigureCase{"half outside: 3 / (3 * 4.082483)",
                               {80, 85, 85, 90},
                               GlossBand{85, 3},
                               85.0,
                               4.082483,
                               50.0,
                               0.244949,
                               0.244949,
                               NoCapability::None},
                    FigureCase{"mean outside: Cpk negative, (88 - 90.5) / (3 * 0.707107)",
                               {90, 91},
                               GlossBand{85, 3},
                               90.5,
                               0.707107,
                               100.0,
                               1.414214,
                               -1.178511,
                               NoCapability::None},
                    FigureCase{"tolerance 0: capability 0",
                               {84, 86},
                               GlossBand{85, 0},
                               85.0,
                               1.414214,
                               100.0,
                               0.0,
                               0.0,
                               NoCapability::None},
                    FigureCase{"no band: mean and spread only",
                               {84, 86},
                               std::nullopt,
                               85.0,
                               1.414214,
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               NoCapability::NoBand},
                    FigureCase{"spread 0: no capability, bad share kept",
                               {85.3, 85.3, 85.3},
                               GlossBand{85, 3},
                               85.3,
                               0.0,
                               0.0,
                               std::nullopt,
                               std::nullopt,
                               NoCapability::NoSpread},
                    FigureCase{"one value",
                               {95},
                               GlossBand{85, 3},
                               95.0,
                               0.0,
                               100.0,
                               std::nullopt,
                               std::nullopt,
                               NoCapability::TooFewValues},
                    FigureCase{"no value",
                               {},
                               GlossBand{85, 3},
                               0.0,
                               0.0,
                               std::nullopt,
                               std::nullopt,
                               std::nullopt,
                               NoCapability::TooFewValues}),
    [](const testing::TestParamInfo<FigureCase>& param) {
        return "case" + std::to_string(param.index);
    });

TEST(InBand, FollowsTheMonitorsWidenedEnds) {
    const GlossBand band{85.0, 5.0};
    EXPECT_TRUE(dashboard::InBand(90.001, band));
    EXPECT_FALSE(dashboard::InBand(90.002, band));
    EXPECT_TRUE(dashboard::InBand(79.999, band));
    EXPECT_FALSE(dashboard::InBand(79.998, band));
}

} // namespace
