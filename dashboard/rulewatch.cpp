/*
 * Judges a sensor's parts by the run rules and turns the verdicts into alarms that start and
 * clear. Parts come in through AddPart, which collects a baseline while no limits are in force and
 * calls Judge once they are. inForce and evaluator are set together in Begin and emptied together
 * in ClearMessage, so the one tells that the other is there. Starts and clears go through Change
 * into a bounded list, which the Take functions hand out along with the two change flags,
 * resetting what they return.
 */
#include "dashboard/rulewatch.h"

#include "spc/alarmtext.h"

#include <QDateTime>

#include <span>

namespace dashboard {

namespace {

// Gravest first: a part beyond the limits, the shifts, the drift, the smaller shift, the
// mixed and alternating sources, and last the limits that are too wide.
constexpr std::array<int, spc::ruleCount> severityOrder{1, 5, 2, 3, 6, 8, 4, 7};

size_t Slot(int rule) {
    return static_cast<size_t>(rule - 1);
}

} // namespace

// A rule's place in severityOrder, low being grave: 1 gives 0, 5 gives 1 and 7 gives 7. A number
// not listed comes behind them all.
int RuleSeverity(int rule) {
    for (size_t i = 0; i < severityOrder.size(); ++i) {
        if (severityOrder[i] == rule) {
            return static_cast<int>(i);
        }
    }
    return spc::ruleCount;
}

QString LimitsSourceWord(LimitsSource source) {
    return source == LimitsSource::Message ? QStringLiteral("message")
                                           : QStringLiteral("first parts");
}

// A count of 0 or less means no baseline: AddPart then collects nothing and Restore refuses.
RuleWatch::RuleWatch(int baselineParts_, spc::RuleSet ownRules_)
    : baselineParts(std::max(baselineParts_, 0)), ownRules(ownRules_) {}

void RuleWatch::AddPart(const WatchedPart& part) {
    ++parts;
    if (inForce) {
        Judge(part);
        return;
    }
    if (baselineParts == 0) {
        return;
    }
    shownChanged = true; // the baseline's progress
    baseline.push_back(part.value);
    baselineLastMs = part.ms;
    if (static_cast<int>(baseline.size()) < baselineParts) {
        return;
    }
    const spc::BaselineResult result = spc::LimitsFromBaseline(std::span<const double>(baseline));
    // Emptied before the result is looked at, so a refused baseline is dropped whole. With 100
    // baseline parts, the hundredth sets the limits without being judged and the next one is the
    // first judged.
    baseline.clear();
    if (!result.limits) {
        // Equal parts (a sensor that sends a fixed value) or a value that is no number:
        // the next parts are tried.
        baselineProblem = result.error;
        return;
    }
    baselineProblem.clear();
    Begin({*result.limits, ownRules, baselineLastMs, LimitsSource::FirstParts});
}

// The new evaluator knows nothing of the parts before it. Active alarms are not touched here, so a
// caller that replaces limits must clear them first.
void RuleWatch::Begin(const LimitsInForce& limits) {
    inForce = limits;
    evaluator.emplace(limits.limits, limits.rules);
    baseline.clear();
    baselineProblem.clear();
    quiet.fill(0);
    stateChanged = true;
    shownChanged = true;
}

void RuleWatch::Judge(const WatchedPart& part) {
    spc::PartVerdict verdict = evaluator->Add(part.value);
    if (verdict.part == 0) {
        return; // no number: no part for the rules
    }
    verdict.part = parts;
    for (int rule = 1; rule <= spc::ruleCount; ++rule) {
        if (!inForce->rules.Has(rule)) {
            continue;
        }
        std::optional<RuleAlarm>& alarm = latest[Slot(rule)];
        const bool going = alarm && alarm->active;
        if (verdict.broken.Has(rule)) {
            quiet[Slot(rule)] = 0;
            if (going) {
                // A going alarm is only extended, without a new entry in changes.
                alarm->lastPart = parts;
                alarm->lastMs = part.ms;
                continue;
            }
            // The alarm names this rule alone: each rule's alarm is one of its own.
            spc::PartVerdict one = verdict;
            one.broken = spc::RuleSet().With(rule);
            RuleAlarm a;
            a.rule = rule;
            a.part = parts;
            a.run = part.run;
            a.seq = part.seq;
            a.ms = part.ms;
            a.value = part.value;
            a.text = spc::AlarmText(one, QDateTime::fromMSecsSinceEpoch(part.ms).time());
            a.limits = *inForce;
            a.lastPart = parts;
            a.lastMs = part.ms;
            alarm = a;
            Change(true, a);
        } else if (going && ++quiet[Slot(rule)] >= clearAfterParts &&
                   part.ms - alarm->lastMs >= clearAfterMs) {
            // Both bounds must be met. quiet is counted first in the condition, so it grows even
            // while the time is still too short. With the last break at 5000 ms and this part at
            // 65900 ms the text says 60 s, as the division drops the rest.
            alarm->active = false;
            alarm->clearedPart = parts;
            alarm->clearedMs = part.ms;
            alarm->clearedWhy = QStringLiteral("%1 parts in a row and %2 s without it")
                                    .arg(quiet[Slot(rule)])
                                    .arg((part.ms - alarm->lastMs) / 1000);
            Change(false, *alarm);
        }
    }
}

void RuleWatch::ClearActive(spc::RuleSet rules, qint64 ms, const QString& why) {
    for (const int rule : rules.Numbers()) {
        std::optional<RuleAlarm>& alarm = latest[Slot(rule)];
        if (alarm && alarm->active) {
            alarm->active = false;
            alarm->clearedPart = parts;
            alarm->clearedMs = ms;
            alarm->clearedWhy = why;
            Change(false, *alarm);
        }
    }
}

void RuleWatch::Change(bool started, const RuleAlarm& alarm) {
    // When the list is full the oldest change goes, so a reader that comes late can see an alarm
    // clear without its start.
    if (changes.size() >= changesLimit) {
        changes.erase(changes.begin());
    }
    changes.push_back({started, alarm});
    stateChanged = true;
    shownChanged = true;
}

void RuleWatch::TakeMessage(const spc::PublishedLimits& published, qint64 nowMs) {
    const LimitsInForce next{published.limits, published.rules,
                             published.time.isValid() ? published.time.toMSecsSinceEpoch() : 0,
                             LimitsSource::Message};
    // The same limits keep the evaluator instead of starting a new one, and with the same rules
    // nothing changes, not even the time set. Limits from first parts are replaced even when the
    // numbers are equal.
    if (inForce && inForce->source == LimitsSource::Message &&
        inForce->limits == next.limits) {
        if (inForce->rules == next.rules) {
            return;
        }
        // Worked out before inForce is replaced: going from rules 1, 2 and 5 to 1 and 5 leaves 2
        // to clear.
        ClearActive(inForce->rules.Minus(next.rules), nowMs,
                    QStringLiteral("the rule is no longer chosen"));
        inForce = next;
        evaluator->SetRules(next.rules);
        stateChanged = true;
        shownChanged = true;
        return;
    }
    ClearActive(spc::RuleSet::All(), nowMs, QStringLiteral("new limits"));
    Begin(next);
}

void RuleWatch::ClearMessage(qint64 nowMs) {
    if (!inForce || inForce->source != LimitsSource::Message) {
        return;
    }
    ClearActive(spc::RuleSet::All(), nowMs, QStringLiteral("the limits were cleared"));
    inForce.reset();
    evaluator.reset();
    baseline.clear();
    stateChanged = true;
    shownChanged = true;
}

bool RuleWatch::Restore(const spc::PublishedLimits& earlier) {
    // Limits already in force win over restored ones, whereas a message that comes after Restore
    // replaces them.
    if (inForce || baselineParts == 0) {
        return false;
    }
    // The limits of the earlier run, judged by the rules this run chose for them.
    Begin({earlier.limits, ownRules,
           earlier.time.isValid() ? earlier.time.toMSecsSinceEpoch() : 0,
           LimitsSource::FirstParts});
    return true;
}

int RuleWatch::WorstActive() const {
    int worst = 0;
    for (const std::optional<RuleAlarm>& a : latest) {
        if (a && a->active && (worst == 0 || RuleSeverity(a->rule) < RuleSeverity(worst))) {
            worst = a->rule;
        }
    }
    return worst;
}

std::vector<AlarmChange> RuleWatch::TakeChanges() {
    return std::exchange(changes, {});
}

bool RuleWatch::TakeStateChanged() {
    return std::exchange(stateChanged, false);
}

bool RuleWatch::TakeShownChanged() {
    return std::exchange(shownChanged, false);
}

} // namespace dashboard
