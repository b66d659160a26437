#include "spc/ruleevaluator.h"

#include <algorithm>
#include <cmath>

namespace spc {

namespace {

// How far from the centre a part lies, in the terms of the rules.
struct Zone {
    int side = 0;         // +1 above, -1 below, 0 on the centre line
    bool beyond1 = false; // strictly more than 1 sigma from the centre
    bool beyond2 = false;
    bool beyond3 = false;
};

// The centre and the limits come out of sums of the sensor's tenths: a part that lies on
// a line in decimal arithmetic may miss it by the last bits of a double. A distance this
// small counts as on the line.
double LineSlack(const ControlLimits& limits) {
    return 1e-9 * std::max({1.0, std::fabs(limits.centre), limits.sigma});
}

Zone ZoneOf(double value, const ControlLimits& limits) {
    const double d = value - limits.centre;
    const double distance = std::fabs(d);
    const double slack = LineSlack(limits);
    Zone z;
    z.side = distance <= slack ? 0 : (d > 0 ? 1 : -1);
    z.beyond1 = distance > limits.sigma + slack;
    z.beyond2 = distance > 2.0 * limits.sigma + slack;
    z.beyond3 = distance > 3.0 * limits.sigma + slack;
    return z;
}

int StepOf(double from, double to) {
    return to > from ? 1 : (to < from ? -1 : 0);
}

// How many of the last `window` entries of a ring of sides (newest at `newest`) lie on
// `side`; entries never written are 0.
int CountSide(const std::array<std::int8_t, 5>& ring, std::int64_t newest, int window, int side) {
    int count = 0;
    for (int k = 0; k < window; ++k) {
        const std::int64_t at = ((newest - k) % 5 + 5) % 5;
        if (ring[static_cast<size_t>(at)] == side) {
            ++count;
        }
    }
    return count;
}

} // namespace

RuleSet PartVerdict::Started() const {
    RuleSet started;
    for (int rule : broken.Numbers()) {
        if (!Finding(rule).continued) {
            started = started.With(rule);
        }
    }
    return started;
}

RuleEvaluator::RuleEvaluator(const ControlLimits& limits, RuleSet rules)
    : limits_(limits), rules_(rules) {}

void RuleEvaluator::SetLimits(const ControlLimits& limits) {
    limits_ = limits;
    patterns_ = Patterns();
}

void RuleEvaluator::Reset() {
    parts_ = 0;
    patterns_ = Patterns();
}

PartVerdict RuleEvaluator::Add(double value) {
    PartVerdict verdict;
    if (!std::isfinite(value)) {
        return verdict;
    }
    Patterns& p = patterns_;
    const Zone z = ZoneOf(value, limits_);
    const std::int64_t k = ++p.seen; // this part's place since the patterns started
    verdict.part = ++parts_;

    // Rule 2: the run on one side; the centre line ends it.
    if (z.side == 0) {
        p.sideRun = 0;
    } else if (z.side == p.side) {
        ++p.sideRun;
    } else {
        p.sideRun = 1;
    }
    p.side = z.side;

    // Rules 3 and 4: steps from the part before.
    const int step = k > 1 ? StepOf(p.previous, value) : 0;
    if (step == 0) {
        p.trendRun = 1;
        p.trend = 0;
        p.alternatingRun = 1;
    } else {
        p.trendRun = step == p.trend ? p.trendRun + 1 : 2;
        p.trend = step;
        p.alternatingRun = p.previousStep == -step ? p.alternatingRun + 1 : 2;
    }
    p.previous = value;
    p.previousStep = step;

    // Rules 7 and 8: within or beyond 1 sigma.
    if (z.beyond1) {
        p.innerRun = 0;
        ++p.outerRun;
        (z.side > 0 ? p.lastOuterAbove : p.lastOuterBelow) = k;
    } else {
        ++p.innerRun;
        p.outerRun = 0;
    }

    // Rules 5 and 6: the zones of the last parts.
    const size_t slot = static_cast<size_t>(k % 5);
    p.beyond2[slot] = static_cast<std::int8_t>(z.beyond2 ? z.side : 0);
    p.beyond1[slot] = static_cast<std::int8_t>(z.beyond1 ? z.side : 0);

    RuleSet found;
    const auto find = [&](int rule, int parts, int side) {
        found = found.With(rule);
        verdict.findings[static_cast<size_t>(rule - 1)] =
            RuleFinding{rule, parts, side, p.brokenBefore.Has(rule)};
    };
    if (z.beyond3) {
        find(1, 1, z.side);
    }
    if (p.sideRun >= 9) {
        find(2, p.sideRun, p.side);
    }
    if (p.trendRun >= 6) {
        find(3, p.trendRun, p.trend);
    }
    if (p.alternatingRun >= 14) {
        find(4, p.alternatingRun, 0);
    }
    if (z.beyond2) {
        const int count = CountSide(p.beyond2, k, 3, z.side);
        if (count >= 2) {
            find(5, count, z.side);
        }
    }
    if (z.beyond1) {
        const int count = CountSide(p.beyond1, k, 5, z.side);
        if (count >= 4) {
            find(6, count, z.side);
        }
    }
    if (p.innerRun >= 15) {
        find(7, p.innerRun, 0);
    }
    if (p.outerRun >= 8 && k - p.lastOuterAbove < 8 && k - p.lastOuterBelow < 8) {
        find(8, p.outerRun, 0);
    }
    p.brokenBefore = found;
    verdict.broken = found.Intersect(rules_);
    for (int rule = 1; rule <= ruleCount; ++rule) {
        if (!verdict.broken.Has(rule)) {
            verdict.findings[static_cast<size_t>(rule - 1)] = RuleFinding();
        }
    }
    return verdict;
}

} // namespace spc
