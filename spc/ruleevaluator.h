#pragma once

// The run rules evaluated on a stream of parts, one part at a time, in bounded memory: a
// few counters and the zones of the last five parts, however long the stream runs.
//
// A part's zone is measured from the centre in sigma. "Beyond k sigma" is strictly
// beyond: a part exactly on a limit is not beyond it, and one exactly 1 sigma from the
// centre is within 1 sigma (rules 7 and 8 split every part into within and beyond 1 sigma
// with nothing left over). A part on the centre line is on neither side: it ends a run of
// rule 2. Parts equal to the one before are neither rising nor falling: they end a run of
// rules 3 and 4. A pattern is found at the part that completes it, and at every later part
// for as long as it holds (a run of 12 on one side breaks rule 2 at its 9th, 10th, 11th and
// 12th part); for rules 5 and 6 the part itself must be one of those beyond the zone.
// Before a rule has seen as many parts as it needs, it cannot be broken: rule 5 needs 2
// parts, rule 6 needs 4 (the first parts of the stream count as the last 3 or 5), the run
// rules their full run.

#include "spc/controllimits.h"
#include "spc/rules.h"

#include <array>
#include <cstdint>

namespace spc {

// What a rule found at a part.
struct RuleFinding {
    int rule = 0;
    // The parts that make the pattern: the run's length so far (rules 2, 3, 4, 7, 8), how
    // many of the last 3 or 5 lie beyond the zone (rules 5, 6: 2 or 3, 4 or 5), 1 (rule 1).
    int parts = 0;
    // +1 above the centre (rule 3: rising), -1 below (falling); 0 for rules 4, 7 and 8.
    int side = 0;
    // The rule was broken at the part before too: the same pattern goes on.
    bool continued = false;
};

// What the rules say about one part.
struct PartVerdict {
    std::int64_t part = 0; // the part's number in the stream, the first is 1
    RuleSet broken;        // the chosen rules this part breaks
    std::array<RuleFinding, ruleCount> findings{}; // by rule - 1, set where broken.Has(rule)

    bool Alarm() const { return !broken.Empty(); }
    const RuleFinding& Finding(int rule) const {
        return findings.at(static_cast<size_t>(rule - 1));
    }
    // The rules broken at this part that were not broken at the part before.
    RuleSet Started() const;
};

class RuleEvaluator {
public:
    RuleEvaluator(const ControlLimits& limits, RuleSet rules);

    // The next part. Every rule is followed whether chosen or not, so a rule chosen later
    // judges from the parts already seen; only the chosen ones are reported. A value that
    // is not a finite number is no part: it returns a verdict with part 0 and changes
    // nothing.
    PartVerdict Add(double value);

    // New limits: every pattern starts anew with the next part (the zones of the parts
    // seen were those of the old limits); the parts' numbering goes on.
    void SetLimits(const ControlLimits& limits);
    // Another choice of rules; the patterns seen so far are kept.
    void SetRules(RuleSet rules) { rules_ = rules; }
    // Patterns and numbering start anew: the next part is part 1.
    void Reset();

    const ControlLimits& Limits() const { return limits_; }
    RuleSet Rules() const { return rules_; }
    // Parts added since the start or the last Reset.
    std::int64_t Parts() const { return parts_; }

private:
    // The parts' zones and runs since the limits were set; numbering is kept apart.
    struct Patterns {
        std::int64_t seen = 0;       // parts since the patterns started
        double previous = 0.0;       // the part before, when seen > 0
        int previousStep = 0;        // +1 rose, -1 fell, 0 equal or none
        int sideRun = 0, side = 0;   // rule 2
        int trendRun = 0, trend = 0; // rule 3: parts in a steady run, its direction
        int alternatingRun = 0;      // rule 4
        int innerRun = 0;            // rule 7: parts within 1 sigma
        int outerRun = 0;            // rule 8: parts beyond 1 sigma
        std::int64_t lastOuterAbove = 0, lastOuterBelow = 0; // seen-count of the last ones
        std::array<std::int8_t, 5> beyond2{}; // rule 5: side beyond 2 sigma, newest at seen % 5
        std::array<std::int8_t, 5> beyond1{}; // rule 6: side beyond 1 sigma
        RuleSet brokenBefore;                 // every rule broken at the part before, chosen or not
    };

    ControlLimits limits_;
    RuleSet rules_;
    std::int64_t parts_ = 0;
    Patterns patterns_;
};

} // namespace spc
