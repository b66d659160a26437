// The run rules on long streams: the incremental evaluation against a reading of the
// whole stream rule by rule, several rules at one part, the choice of rules and new
// limits in the middle of a stream, and the alarm in words.

#include "spc/alarmtext.h"
#include "spc/ruleevaluator.h"
#include "tests/qtprint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using spc::ControlLimits;
using spc::PartVerdict;
using spc::RuleEvaluator;
using spc::RuleSet;

const ControlLimits streamLimits{100.0, 1.0, 50};

// The rules read straight from their definitions over the whole stream: whether part k
// (from 0) breaks `rule`. Independent of the evaluator's counters and rings.
bool BreaksByDefinition(const std::vector<double>& x, size_t k, int rule) {
    const auto d = [&](size_t i) { return x[i] - 100.0; };
    const auto side = [&](size_t i) { return d(i) > 0 ? 1 : (d(i) < 0 ? -1 : 0); };
    const auto last = [&](size_t n) { return k + 1 >= n; }; // at least n parts so far
    switch (rule) {
    case 1:
        return std::fabs(d(k)) > 3;
    case 2:
        if (!last(9) || side(k) == 0) {
            return false;
        }
        for (size_t i = k - 8; i <= k; ++i) {
            if (side(i) != side(k)) {
                return false;
            }
        }
        return true;
    case 3: {
        if (!last(6)) {
            return false;
        }
        bool rising = true, falling = true;
        for (size_t i = k - 4; i <= k; ++i) {
            rising = rising && x[i] > x[i - 1];
            falling = falling && x[i] < x[i - 1];
        }
        return rising || falling;
    }
    case 4:
        if (!last(14)) {
            return false;
        }
        // 13 steps, none flat, each against the one before.
        for (size_t j = k - 12; j <= k; ++j) {
            const double now = x[j] - x[j - 1];
            if (now == 0 || (j > k - 12 && !((x[j - 1] - x[j - 2]) * now < 0))) {
                return false;
            }
        }
        return true;
    case 5:
    case 6: {
        const double zone = rule == 5 ? 2 : 1;
        const size_t window = rule == 5 ? 3 : 5;
        const int needed = rule == 5 ? 2 : 4;
        if (!(std::fabs(d(k)) > zone)) {
            return false;
        }
        int count = 0;
        for (size_t i = k + 1 >= window ? k + 1 - window : 0; i <= k; ++i) {
            count += std::fabs(d(i)) > zone && side(i) == side(k) ? 1 : 0;
        }
        return count >= needed;
    }
    case 7:
        if (!last(15)) {
            return false;
        }
        for (size_t i = k - 14; i <= k; ++i) {
            if (std::fabs(d(i)) > 1) {
                return false;
            }
        }
        return true;
    case 8: {
        if (!last(8)) {
            return false;
        }
        bool above = false, below = false;
        for (size_t i = k - 7; i <= k; ++i) {
            if (!(std::fabs(d(i)) > 1)) {
                return false;
            }
            above = above || d(i) > 0;
            below = below || d(i) < 0;
        }
        return above && below;
    }
    default:
        return false;
    }
}

// Streams on a grid of 0.5 around 100, so that parts land exactly on the centre, on the
// zone lines and the limits and on the part before, all of which the rules treat apart;
// some stretches drift, some alternate, some sit still, as real lines do.
std::vector<double> GridStream(std::mt19937& random, int n) {
    std::uniform_int_distribution<int> mode(0, 3), length(3, 25), noise(-3, 3), amplitude(1, 4),
        direction(0, 1);
    std::vector<double> x;
    double at = 100.0;
    while (static_cast<int>(x.size()) < n) {
        const int m = mode(random);
        const int len = length(random);
        const double amp = 0.5 * amplitude(random);
        const double dir = direction(random) == 0 ? 0.5 : -0.5;
        for (int i = 0; i < len && static_cast<int>(x.size()) < n; ++i) {
            switch (m) {
            case 0: // noise around the centre, within 1.5
                at = 100.0 + 0.5 * noise(random);
                break;
            case 1: // a drift, half a sigma a part
                at += dir;
                break;
            case 2: // alternating about the centre
                at = 100.0 + (i % 2 == 0 ? amp : -amp);
                break;
            default: // sitting on one level
                break;
            }
            at = std::clamp(at, 95.0, 105.0);
            x.push_back(at);
        }
    }
    return x;
}

TEST(RuleStream, IncrementalAgreesWithTheWholeStream) {
    std::mt19937 random(20261215);
    for (int round = 0; round < 40; ++round) {
        const std::vector<double> x = GridStream(random, 400);
        RuleEvaluator evaluator(streamLimits, RuleSet::All());
        std::set<int> seenRules;
        for (size_t k = 0; k < x.size(); ++k) {
            const PartVerdict verdict = evaluator.Add(x[k]);
            ASSERT_EQ(verdict.part, static_cast<std::int64_t>(k + 1));
            for (int rule = 1; rule <= spc::ruleCount; ++rule) {
                ASSERT_EQ(verdict.broken.Has(rule), BreaksByDefinition(x, k, rule))
                    << "round " << round << ", part " << k + 1 << ", rule " << rule;
                if (verdict.broken.Has(rule)) {
                    seenRules.insert(rule);
                    ASSERT_EQ(verdict.Finding(rule).continued,
                              k > 0 && BreaksByDefinition(x, k - 1, rule));
                }
            }
        }
        if (round == 39) {
            // The streams exercise every rule, not only the easy ones.
            EXPECT_EQ(seenRules.size(), static_cast<size_t>(spc::ruleCount));
        }
    }
}

TEST(RuleStream, SeveralRulesAtOnePart) {
    RuleEvaluator evaluator(streamLimits, RuleSet::All());
    evaluator.Add(102.5);
    const PartVerdict verdict = evaluator.Add(103.5);
    EXPECT_EQ(verdict.broken, RuleSet().With(1).With(5));
    EXPECT_EQ(spc::AlarmText(verdict, QTime(8, 0, 3)),
              QStringLiteral("rule 1: 1 part above the upper control limit (also rule 5), part 2, "
                             "08:00:03"));
}

TEST(RuleStream, DefaultRulesLeaveTheOthersOut) {
    EXPECT_EQ(RuleSet::Default().Numbers(), (std::vector<int>{1, 2, 5, 6}));
    RuleEvaluator evaluator(streamLimits, RuleSet::Default());
    // A steady rise within 1 sigma breaks rule 3 only, which is not chosen.
    for (int i = 0; i < 8; ++i) {
        EXPECT_FALSE(evaluator.Add(99.2 + 0.2 * i).Alarm()) << i;
    }
}

TEST(RuleStream, ARuleChosenLaterJudgesThePartsAlreadySeen) {
    RuleEvaluator evaluator(streamLimits, RuleSet::Default());
    for (int i = 0; i < 5; ++i) {
        ASSERT_FALSE(evaluator.Add(100 + 0.1 * i).Alarm());
    }
    evaluator.SetRules(RuleSet::Default().With(3));
    const PartVerdict verdict = evaluator.Add(100.5);
    EXPECT_EQ(verdict.broken, RuleSet().With(3));
    EXPECT_EQ(verdict.Finding(3).parts, 6);
    EXPECT_EQ(verdict.part, 6);
}

TEST(RuleStream, NewLimitsStartThePatternsAnewAndKeepTheNumbers) {
    RuleEvaluator evaluator(streamLimits, RuleSet::All());
    for (int i = 0; i < 8; ++i) {
        evaluator.Add(100.5);
    }
    evaluator.SetLimits({100.0, 1.0, 20});
    PartVerdict verdict = evaluator.Add(100.5);
    EXPECT_FALSE(verdict.broken.Has(2)) << "8 parts seen under the old limits do not count";
    EXPECT_EQ(verdict.part, 9);
    // The zones are the new limits': 101.5 lies within 2 sigma of 100 with sigma 1, beyond
    // 3 sigma with sigma 0.5.
    evaluator.SetLimits({100.0, 0.5, 20});
    verdict = evaluator.Add(101.6);
    EXPECT_TRUE(verdict.broken.Has(1));
    EXPECT_EQ(verdict.part, 10);
    EXPECT_EQ(evaluator.Limits().sigma, 0.5);
}

TEST(RuleStream, ResetNumbersFromOne) {
    RuleEvaluator evaluator(streamLimits, RuleSet::All());
    for (int i = 0; i < 8; ++i) {
        evaluator.Add(99.5);
    }
    evaluator.Reset();
    EXPECT_EQ(evaluator.Parts(), 0);
    const PartVerdict verdict = evaluator.Add(99.5);
    EXPECT_EQ(verdict.part, 1);
    EXPECT_FALSE(verdict.Alarm());
}

TEST(RuleStream, AValueThatIsNoNumberIsNoPart) {
    RuleEvaluator evaluator(streamLimits, RuleSet::All());
    for (int i = 0; i < 8; ++i) {
        evaluator.Add(100.5);
    }
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const PartVerdict verdict = evaluator.Add(bad);
        EXPECT_EQ(verdict.part, 0);
        EXPECT_FALSE(verdict.Alarm());
    }
    // The run on one side goes on as if the values had not come.
    const PartVerdict verdict = evaluator.Add(100.5);
    EXPECT_EQ(verdict.part, 9);
    EXPECT_TRUE(verdict.broken.Has(2));
}

// A line that sits on one side for a whole shift: the run's length is counted, not
// capped at what the rule needs.
TEST(RuleStream, ALongRunIsCountedWhole) {
    RuleEvaluator evaluator(streamLimits, RuleSet().With(2));
    PartVerdict verdict;
    for (int i = 0; i < 100000; ++i) {
        verdict = evaluator.Add(100.3);
    }
    EXPECT_EQ(verdict.part, 100000);
    EXPECT_EQ(verdict.Finding(2).parts, 100000);
    EXPECT_EQ(
        spc::AlarmText(verdict, QTime(23, 59, 59)),
        QStringLiteral("rule 2: 100000 parts on one side of the centre, part 100000, 23:59:59"));
}

TEST(AlarmText, EveryRuleInWords) {
    struct Case {
        spc::RuleFinding finding;
        const char* text;
    };
    const Case cases[] = {
        {{1, 1, 1, false}, "rule 1: 1 part above the upper control limit"},
        {{1, 1, -1, false}, "rule 1: 1 part below the lower control limit"},
        {{2, 9, 1, false}, "rule 2: 9 parts on one side of the centre"},
        {{2, 12, -1, true}, "rule 2: 12 parts on one side of the centre"},
        {{3, 6, 1, false}, "rule 3: 6 parts in a row rising"},
        {{3, 7, -1, true}, "rule 3: 7 parts in a row falling"},
        {{4, 14, 0, false}, "rule 4: 14 parts alternating up and down"},
        {{5, 2, 1, false}, "rule 5: 2 of 3 parts beyond 2 sigma above the centre"},
        {{5, 3, -1, true}, "rule 5: 3 of 3 parts beyond 2 sigma below the centre"},
        {{6, 4, -1, false}, "rule 6: 4 of 5 parts beyond 1 sigma below the centre"},
        {{7, 15, 0, false}, "rule 7: 15 parts within 1 sigma of the centre"},
        {{8, 8, 0, false}, "rule 8: 8 parts beyond 1 sigma on both sides of the centre"},
        {{0, 0, 0, false}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spc::FindingText(c.finding), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(AlarmText, PartAndTime) {
    PartVerdict verdict;
    verdict.part = 412;
    EXPECT_EQ(spc::AlarmText(verdict, QTime(10, 42, 7)), QString()) << "no rule broken";
    verdict.broken = RuleSet().With(2);
    verdict.findings[1] = {2, 9, 1, false};
    EXPECT_EQ(spc::AlarmText(verdict, QTime(10, 42, 7)),
              QStringLiteral("rule 2: 9 parts on one side of the centre, part 412, 10:42:07"));
    verdict.broken = verdict.broken.With(6).With(8);
    verdict.findings[5] = {6, 4, 1, false};
    verdict.findings[7] = {8, 8, 0, false};
    EXPECT_EQ(spc::AlarmText(verdict, QTime(0, 0, 0)),
              QStringLiteral("rule 2: 9 parts on one side of the centre (also rules 6, 8), part "
                             "412, 00:00:00"));
}

} // namespace
