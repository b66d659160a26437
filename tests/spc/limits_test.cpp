// Control limits from a baseline of parts, process capability and the rule lists an
// operator types.

#include "spc/controllimits.h"
#include "spc/rules.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using spc::LimitsFromBaseline;
using spc::RuleSet;

// Compares control limits, process capability and typed rule lists with values worked out by hand.
// LimitsFromBaseline turns a list of parts into either limits or an error text, and both outcomes
// are checked. The other tests call the moving-range sigma, the check of ready-made limits, the
// capability calculation and the rule list parser and writer directly. The tests share no state
// and can run in any order.
TEST(ControlLimits, FromABaselineByHand) {
    // Mean 60 / 5 = 12; moving ranges 2, 1, 2, 1, average 1.5; sigma 1.5 / 1.128.
    const std::vector<double> parts{10, 12, 11, 13, 14};
    const spc::BaselineResult r = LimitsFromBaseline(parts);
    // The lines below dereference the limits, so the test has to stop here if there are none.
    ASSERT_TRUE(r.limits) << r.error.toStdString();
    EXPECT_DOUBLE_EQ(r.limits->centre, 12.0);
    EXPECT_DOUBLE_EQ(r.limits->sigma, 1.5 / 1.128);
    // Three sigma is 3 * 1.5 / 1.128, about 3.989, which puts the limits near 15.989 and 8.011.
    EXPECT_DOUBLE_EQ(r.limits->Ucl(), 12.0 + 4.5 / 1.128);
    EXPECT_DOUBLE_EQ(r.limits->Lcl(), 12.0 - 4.5 / 1.128);
    EXPECT_EQ(r.limits->baselineParts, 5);
}

// The moving range sees the order of the parts, the standard deviation does not: a
// baseline that drifts steadily has a small sigma and narrow limits, so the drift itself
// shows.
TEST(ControlLimits, SigmaComesFromNeighboursNotFromTheSpread) {
    const std::vector<double> rising{100, 101, 102, 103, 104, 105, 106, 107, 108};
    EXPECT_DOUBLE_EQ(spc::MovingRangeSigma(rising), 1.0 / 1.128);
    // The same nine values in another order: the ranges now add up to 36 over 8 pairs, so sigma is
    // 4.5 times as large.
    const std::vector<double> mixed{100, 108, 101, 107, 102, 106, 103, 105, 104};
    // Ranges 8, 7, 6, 5, 4, 3, 2, 1: average 4.5.
    EXPECT_DOUBLE_EQ(spc::MovingRangeSigma(mixed), 4.5 / 1.128);
    // A single part has no neighbour and so no range to average; the result is 0, not a division
    // by zero.
    EXPECT_DOUBLE_EQ(spc::MovingRangeSigma(std::vector<double>{85.3}), 0.0);
    EXPECT_DOUBLE_EQ(spc::MovingRangeSigma(std::vector<double>{85.3, 86.3}), 1.0 / 1.128);
}

TEST(ControlLimits, BaselinesThatGiveNoLimits) {
    struct Case {
        const char* name;
        std::vector<double> parts;
        const char* error;
    };
    // Messages count parts from 1, so the NaN at index 1 is part 2. Equal parts are refused
    // because their ranges are all 0, which would leave a sigma of 0.
    const Case cases[] = {
        {"none", {}, "a baseline needs at least 2 parts, 0 given"},
        {"one part", {85.3}, "a baseline needs at least 2 parts, 1 given"},
        {"all equal",
         {85.3, 85.3, 85.3, 85.3},
         "the 4 parts of the baseline are all equal: no "
         "limits can be drawn"},
        {"not a number", {85.3, std::nan(""), 85.4}, "part 2 of the baseline is not a number"},
        {"infinite", {85.3, 85.4, INFINITY}, "part 3 of the baseline is not a number"},
    };
    for (const Case& c : cases) {
        const spc::BaselineResult r = LimitsFromBaseline(c.parts);
        EXPECT_FALSE(r.limits) << c.name;
        EXPECT_EQ(r.error, QString::fromUtf8(c.error)) << c.name;
    }
    // Two parts are the least that gives limits.
    EXPECT_TRUE(LimitsFromBaseline(std::vector<double>{85.3, 85.4}).limits);
}

TEST(ControlLimits, ProblemsOfLimitsFromElsewhere) {
    // An empty text means that the limits are usable.
    EXPECT_EQ(spc::LimitsProblem({85.0, 1.0, 20}), QString());
    EXPECT_FALSE(spc::LimitsProblem({85.0, 0.0, 20}).isEmpty());
    EXPECT_FALSE(spc::LimitsProblem({85.0, -1.0, 20}).isEmpty());
    EXPECT_FALSE(spc::LimitsProblem({std::nan(""), 1.0, 20}).isEmpty());
    EXPECT_FALSE(spc::LimitsProblem({85.0, INFINITY, 20}).isEmpty());
    // Both numbers are finite, but 3 * 1e308 is beyond the largest double, about 1.8e308.
    EXPECT_FALSE(spc::LimitsProblem({1e308, 1e308, 20}).isEmpty()) << "3 sigma overflows";
}

TEST(Capability, AgainstTheBand) {
    struct Case {
        const char* name;
        double mean, sigma, lower, upper;
        double cp, cpk;
    };
    // Cp is the band's width over 6 sigma, cpk the distance from the mean to the nearer edge over
    // 3 sigma. For "below centre" that is 12 / 3 = 4 and (96 - 94) / 1.5 = 4/3. A mean of 107 lies
    // past the upper edge, so cpk turns negative: (106 - 107) / 3.
    const Case cases[] = {
        {"centred", 100, 1, 94, 106, 2.0, 2.0},
        {"off centre", 103, 1, 94, 106, 2.0, 1.0},
        {"below centre", 96, 0.5, 94, 106, 4.0, 4.0 / 3.0},
        {"mean outside the band", 107, 1, 94, 106, 2.0, -1.0 / 3.0},
        {"band of width 0", 100, 2, 100, 100, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        const auto capability = spc::ProcessCapability(c.mean, c.sigma, c.lower, c.upper);
        ASSERT_TRUE(capability) << c.name;
        EXPECT_DOUBLE_EQ(capability->cp, c.cp) << c.name;
        EXPECT_DOUBLE_EQ(capability->cpk, c.cpk) << c.name;
    }
    EXPECT_FALSE(spc::ProcessCapability(100, 0.0, 94, 106)) << "no spread";
    // Taken at face value, this sigma would give a cp of 12 / 6e-12, or 2e12.
    EXPECT_FALSE(spc::ProcessCapability(100, 1e-12, 94, 106)) << "rounding, not a spread";
    EXPECT_FALSE(spc::ProcessCapability(std::nan(""), 1, 94, 106));
}

TEST(RuleLists, AsTyped) {
    struct Case {
        const char* text;
        // No value means the text was refused; "none" is accepted and gives an empty set.
        std::optional<RuleSet> rules;
        const char* error;
    };
    const Case cases[] = {
        {"1,2,5,6", RuleSet::Default(), ""},
        {" 3 , 7 ", RuleSet().With(3).With(7), ""},
        {"8 1 4", RuleSet().With(1).With(4).With(8), ""},
        {"all", RuleSet::All(), ""},
        {"None", RuleSet(), ""},
        {"default", RuleSet::Default(), ""},
        {"", std::nullopt, "no rule given (rule numbers 1 to 8, or none, all, default)"},
        {"0", std::nullopt, "'0' is not a rule number from 1 to 8"},
        {"1,9", std::nullopt, "'9' is not a rule number from 1 to 8"},
        {"1;2", std::nullopt, "'1;2' is not a rule number from 1 to 8"},
        {"2,2", std::nullopt, "rule 2 is named twice"},
        {"1.5", std::nullopt, "'1.5' is not a rule number from 1 to 8"},
    };
    for (const Case& c : cases) {
        QString error;
        const auto rules = spc::ParseRuleList(QString::fromUtf8(c.text), &error);
        EXPECT_EQ(rules, c.rules) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
    EXPECT_EQ(spc::RuleListText(RuleSet::Default()), QStringLiteral("1,2,5,6"));
    EXPECT_EQ(spc::RuleListText(RuleSet::All()), QStringLiteral("1,2,3,4,5,6,7,8"));
    EXPECT_EQ(spc::RuleListText(RuleSet()), QStringLiteral("none"));
    // What is written reads back.
    for (unsigned bits = 0; bits < 256; ++bits) {
        // The 256 bit patterns cover each combination of the 8 rules, including the empty set,
        // which goes through the word "none".
        const RuleSet rules = RuleSet::FromBits(static_cast<std::uint8_t>(bits));
        QString error;
        EXPECT_EQ(spc::ParseRuleList(spc::RuleListText(rules), &error), rules) << bits;
    }
}

TEST(RuleLists, NumbersOutsideTheRulesAreNeverInASet) {
    const RuleSet all = RuleSet::All();
    EXPECT_FALSE(all.Has(0));
    EXPECT_FALSE(all.Has(9));
    EXPECT_EQ(RuleSet().With(0).With(9).With(-1), RuleSet());
    EXPECT_EQ(all.Without(9), all);
    // 0 is not a rule number, so it can stand for an empty set.
    EXPECT_EQ(RuleSet().First(), 0);
    // First goes by the lowest number, not by the order in which rules were added.
    EXPECT_EQ(RuleSet().With(6).With(3).First(), 3);
}

} // namespace
