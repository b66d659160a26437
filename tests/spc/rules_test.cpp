// Each run rule on its own, by hand-computed streams: the limits are centre 100 and sigma
// 1, so 1 sigma lies at 99 and 101, 2 sigma at 98 and 102, the control limits at 97 and
// 103. A case lists the parts at which its rule is broken, numbered from 1.

#include "spc/ruleevaluator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using spc::ControlLimits;
using spc::PartVerdict;
using spc::RuleEvaluator;
using spc::RuleSet;

// Feeds streams of parts to a RuleEvaluator one at a time and compares its verdicts with results
// found by hand. Small helpers build the streams, and BrokenAt runs one of them with a single rule
// chosen and collects the parts at which that rule is reported. The second test switches all rules
// on and looks closely at the finding for the last part. An evaluator carries its history from
// part to part, so each case gets a new one and the order of the parts matters.
const ControlLimits limits100{100.0, 1.0, 50};

std::vector<double> Repeat(double value, int times) {
    // Parentheses select the constructor that takes a count and a value; braces would ask for a
    // list of elements. A negative count would become a huge one in the cast.
    return std::vector<double>(static_cast<size_t>(times), value);
}

// Strings the pieces together in the order given, so part numbers run on across them. A piece such
// as {100.0} is a single part: 4 parts, that one and 9 more make a stream of 14.
std::vector<double> Join(std::initializer_list<std::vector<double>> pieces) {
    std::vector<double> all;
    for (const auto& piece : pieces) {
        all.insert(all.end(), piece.begin(), piece.end());
    }
    return all;
}

// n parts stepping by `step` from `from`.
std::vector<double> Steps(double from, double step, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        // Each value is computed from its index, so rounding errors do not add up along the
        // stream. Steps(96, 1.5, 6) gives 96, 97.5, 99, 100.5, 102, 103.5.
        v.push_back(from + step * i);
    }
    return v;
}

// n parts alternating between low and high, starting low.
std::vector<double> Alternating(double low, double high, int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        // The first argument comes first even when it is the larger one: Alternating(101, 100, 12)
        // starts at 101, which lets a stream carry on with a rise after a part at 100.
        v.push_back(i % 2 == 0 ? low : high);
    }
    return v;
}

struct RuleCase {
    const char* name;
    int rule;
    std::vector<double> parts;
    // Ascending and counted from 1; empty when the rule must stay silent for the whole stream.
    std::vector<std::int64_t> broken; // the parts at which the rule is broken
};

// Returns the parts at which the rule is broken when it is the only one chosen, and fails the test
// if any other rule is reported along the way.
std::vector<std::int64_t> BrokenAt(int rule, const std::vector<double>& parts) {
    RuleEvaluator evaluator(limits100, RuleSet().With(rule));
    std::vector<std::int64_t> at;
    for (double v : parts) {
        const PartVerdict verdict = evaluator.Add(v);
        if (verdict.broken.Has(rule)) {
            // The number comes from the evaluator's own count, so the comparison checks its
            // numbering as well.
            at.push_back(verdict.part);
        }
        EXPECT_TRUE(verdict.broken.Minus(RuleSet().With(rule)).Empty())
            << "a rule not chosen was reported at part " << verdict.part;
    }
    return at;
}

// Centre 100 and sigma 1 put the sigma lines on whole numbers, which a double holds exactly. Cases
// that lie on a line therefore test the comparison and not rounding.
TEST(RunRules, HandComputedStreams) {
    // Where a run restarts decides the expected part. After a centre-line part at 5, rule 2 counts
    // from 6 and is broken at 14. In rule 3 the equal part 4 is itself the first of the new run,
    // so the sixth is part 9. In rule 4 the equal part 8 starts the new alternation, whose 14th
    // part is 21. For rule 8, a lone 98.5 at part 1 is among the last 8 at part 8 but no longer at
    // part 9, so only part 8 is listed.
    const RuleCase cases[] = {
        // Rule 1: beyond 3 sigma.
        {"1: above the upper limit", 1, {100, 103.5}, {2}},
        {"1: below the lower limit", 1, {96.9}, {1}},
        {"1: exactly on a limit is not beyond", 1, {103, 97}, {}},
        {"1: just beyond the limit", 1, {103.001, 96.999}, {1, 2}},
        {"1: every part beyond counts", 1, {104, 104, 100, 95}, {1, 2, 4}},
        // Rule 2: 9 in a row on one side.
        {"2: exactly 9 above", 2, Repeat(100.5, 9), {9}},
        {"2: 8 are fewer than the rule needs", 2, Repeat(100.5, 8), {}},
        {"2: 11 below, from the 9th on", 2, Repeat(99.5, 11), {9, 10, 11}},
        {"2: a part on the centre line ends the run",
         2,
         Join({Repeat(100.5, 4), {100.0}, Repeat(100.5, 8)}),
         {}},
        {"2: the run after the centre line counts anew",
         2,
         Join({Repeat(100.5, 4), {100.0}, Repeat(100.5, 9)}),
         {14}},
        {"2: a part on the centre line is on neither side",
         2,
         Join({Repeat(99.5, 4), {100.0}, Repeat(99.5, 4)}),
         {}},
        {"2: a change of side starts a new run",
         2,
         Join({Repeat(100.5, 8), Repeat(99.5, 9)}),
         {17}},
        {"2: far from the centre counts as that side",
         2,
         Join({Repeat(102.5, 5), Repeat(100.1, 4)}),
         {9}},
        // Rule 3: 6 in a row steadily rising or falling.
        {"3: exactly 6 rising", 3, Steps(100, 0.1, 6), {6}},
        {"3: 5 rising are fewer than the rule needs", 3, Steps(100, 0.1, 5), {}},
        {"3: 7 falling, from the 6th on", 3, Steps(101, -0.2, 7), {6, 7}},
        {"3: an equal part ends the run and starts the next",
         3,
         {100, 100.1, 100.2, 100.2, 100.3, 100.4, 100.5, 100.6, 100.7},
         {9}},
        {"3: the turning part belongs to both runs",
         3,
         {100, 100.1, 100.2, 100.3, 100.4, 100.3, 100.2, 100.1, 100.0, 99.9},
         {10}},
        {"3: across the centre and the limits", 3, Steps(96, 1.5, 6), {6}},
        // Rule 4: 14 in a row alternating up and down.
        {"4: exactly 14 alternating", 4, Alternating(100, 101, 14), {14}},
        {"4: 13 are fewer than the rule needs", 4, Alternating(100, 101, 13), {}},
        {"4: 16 alternating, from the 14th on", 4, Alternating(99.5, 100.2, 16), {14, 15, 16}},
        {"4: an equal part ends the alternation",
         4,
         Join({Alternating(100, 101, 7), {100}, Alternating(101, 100, 12)}),
         {}},
        {"4: the alternation after an equal part counts anew",
         4,
         Join({Alternating(100, 101, 7), {100}, Alternating(101, 100, 13)}),
         {21}},
        {"4: two rises in a row end the alternation",
         4,
         Join({Alternating(100, 101, 10), {102}, Alternating(101, 102.5, 11)}),
         {}},
        // Rule 5: 2 of 3 beyond 2 sigma on the same side; the part itself beyond.
        {"5: two in a row above", 5, {100, 102.5, 102.5}, {3}},
        {"5: two of three with one between", 5, {102.5, 100, 102.5}, {3}},
        {"5: two with two between are not", 5, {102.5, 100, 100, 102.5}, {}},
        {"5: the part that completes it must be beyond", 5, {102.5, 102.5, 100}, {2}},
        {"5: two of three above, the third below", 5, {102.5, 97.5, 102.5}, {3}},
        {"5: one above and one below are not", 5, {102.5, 97.5, 100}, {}},
        {"5: exactly 2 sigma is not beyond", 5, {102, 102, 98, 98}, {}},
        {"5: the first two parts of the stream", 5, {97.5, 97.5}, {2}},
        {"5: three of three, at the 2nd and the 3rd", 5, Repeat(102.5, 3), {2, 3}},
        {"5: beyond 3 sigma is beyond 2 sigma too", 5, {103.5, 100, 102.1}, {3}},
        // Rule 6: 4 of 5 beyond 1 sigma on the same side; the part itself beyond.
        {"6: four in a row above", 6, Repeat(101.5, 4), {4}},
        {"6: three are fewer than the rule needs", 6, Repeat(101.5, 3), {}},
        {"6: four of five with one between", 6, {101.5, 100, 101.5, 101.5, 101.5}, {5}},
        {"6: three of five are not", 6, {101.5, 100, 100, 101.5, 101.5, 101.5}, {}},
        {"6: exactly 1 sigma is not beyond", 6, Repeat(101, 6), {}},
        {"6: the part that completes it must be beyond", 6, Join({Repeat(101.5, 4), {100}}), {4}},
        {"6: four of five below", 6, {98.5, 99.5, 98.5, 97.5, 98.2}, {5}},
        {"6: five of five, at the 4th and the 5th", 6, Repeat(98.2, 5), {4, 5}},
        // Rule 7: 15 in a row within 1 sigma, 1 sigma itself included.
        {"7: exactly 15 within, the edges included",
         7,
         {100, 101, 99, 100.5, 99.5, 100, 101, 99, 100, 100, 100.9, 99.1, 100, 100, 100},
         {15}},
        {"7: 14 are fewer than the rule needs", 7, Repeat(100.2, 14), {}},
        {"7: 17 within, from the 15th on", 7, Repeat(99.8, 17), {15, 16, 17}},
        {"7: a part beyond 1 sigma ends the run",
         7,
         Join({Repeat(100, 7), {101.1}, Repeat(100, 14)}),
         {}},
        {"7: the run after it counts anew",
         7,
         Join({Repeat(100, 7), {98.9}, Repeat(100, 15)}),
         {23}},
        // Rule 8: 8 in a row beyond 1 sigma, on both sides.
        {"8: exactly 8 on both sides", 8, Alternating(98.5, 101.5, 8), {8}},
        {"8: 7 are fewer than the rule needs", 8, Alternating(98.5, 101.5, 7), {}},
        {"8: 8 on one side are not", 8, Repeat(101.5, 8), {}},
        {"8: one on the other side at the end", 8, Join({Repeat(101.5, 8), {98.5}}), {9}},
        {"8: the other side must lie within the last 8", 8, Join({{98.5}, Repeat(101.5, 8)}), {8}},
        {"8: a part within 1 sigma ends the run",
         8,
         Join({Alternating(98.5, 101.5, 4), {100}, Alternating(98.5, 101.5, 7)}),
         {}},
        {"8: exactly 1 sigma is within", 8, Alternating(99, 101, 10), {}},
        {"8: beyond the control limits counts too", 8, Alternating(96, 104, 8), {8}},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(BrokenAt(c.rule, c.parts), c.broken) << c.name;
    }
}

// What a finding says about the pattern: its length, side and whether it goes on.
TEST(RunRules, FindingsGiveLengthSideAndContinuation) {
    struct Case {
        const char* name;
        int rule;
        std::vector<double> parts;
        // The values are the rule, the number of parts in the pattern, the side and whether it
        // goes on. Side is 1 for above or rising, -1 for below or falling, and 0 for rules 4, 7
        // and 8, which have no side.
        spc::RuleFinding last; // at the last part
    };
    // For runs the length keeps growing past the rule's minimum, as in 11 parts for rule 2. Rules
    // 5 and 6 count only the parts beyond the line within their last 3 or 5, so 97.5, 100, 97.5
    // gives 2. A pattern goes on if the rule was already broken at the part before: rule 2 starts
    // at the 9th part and is continued at the 11th.
    const Case cases[] = {
        {"1 below", 1, {100, 96}, {1, 1, -1, false}},
        {"2: 11 below", 2, Repeat(99.5, 11), {2, 11, -1, true}},
        {"2: the 9th starts the alarm", 2, Repeat(100.5, 9), {2, 9, 1, false}},
        {"3 rising", 3, Steps(99, 0.3, 7), {3, 7, 1, true}},
        {"3 falling", 3, Steps(101, -0.3, 6), {3, 6, -1, false}},
        {"4", 4, Alternating(100, 100.5, 15), {4, 15, 0, true}},
        {"5: 3 of 3 above", 5, Repeat(102.5, 3), {5, 3, 1, true}},
        {"5: 2 of 3 below", 5, {97.5, 100, 97.5}, {5, 2, -1, false}},
        {"6: 5 of 5", 6, Repeat(101.5, 5), {6, 5, 1, true}},
        {"7", 7, Repeat(100, 15), {7, 15, 0, false}},
        {"8", 8, Alternating(98.5, 101.5, 10), {8, 10, 0, true}},
    };
    for (const Case& c : cases) {
        // With all rules on, one stream can break several at once: the 15 parts alternating
        // between 100 and 100.5 break rule 4 and also rule 7. Only the rule named in the case is
        // looked at.
        RuleEvaluator evaluator(limits100, RuleSet::All());
        // Declared outside the loop so that the verdict on the last part is still there
        // afterwards.
        PartVerdict verdict;
        for (double v : c.parts) {
            verdict = evaluator.Add(v);
        }
        // The finding is fetched only once the rule is known to be broken at this part.
        ASSERT_TRUE(verdict.broken.Has(c.rule)) << c.name;
        const spc::RuleFinding& f = verdict.Finding(c.rule);
        EXPECT_EQ(f.rule, c.last.rule) << c.name;
        EXPECT_EQ(f.parts, c.last.parts) << c.name;
        EXPECT_EQ(f.side, c.last.side) << c.name;
        EXPECT_EQ(f.continued, c.last.continued) << c.name;
        // Started must hold the rule exactly when its finding is not a continuation, so an alarm
        // raised from it comes once per pattern and not at each further part.
        EXPECT_EQ(verdict.Started().Has(c.rule), !c.last.continued) << c.name;
    }
}

} // namespace
