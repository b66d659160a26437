#pragma once

// One sensor's parts judged by the run rules in the plant overview: the control limits in
// force (the sensor's limits message, else limits from its own first parts), every part
// judged as it comes, and the alarms the parts raised, one per rule and break. Pure: parts
// and limits in, alarms and what changed out.
//
// An alarm of a rule starts at the part that breaks the rule while that rule has no alarm
// going. It goes on while the rule keeps being broken and clears once clearAfterParts
// parts in a row and clearAfterMs by the parts' times have passed without it: a pattern
// that holds with gaps (rules 5 and 6 in a shift find it at some parts and not at others)
// is one alarm, not one per part, and an alarm stays long enough for an operator's glance
// however fast parts come. So each rule starts an alarm at most once a minute, and a
// steady process on a fast line, whose false alarms come every few seconds, shows them as
// one alarm going on rather than filling the broker and the history with them. New
// limits, limits cleared and a rule no longer chosen clear the alarms they concern at
// once.
//
// Without a limits message the watch takes the sensor's first baselineParts parts (those
// the overview saw since it started, or since the sensor's limits were cleared) as the
// baseline; a baseline of equal parts gives no limits, and the next parts are tried.

#include "spc/controllimits.h"
#include "spc/limitsmessage.h"
#include "spc/ruleevaluator.h"
#include "spc/rules.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace dashboard {

enum class LimitsSource { Message, FirstParts };

struct LimitsInForce {
    spc::ControlLimits limits;
    spc::RuleSet rules;
    qint64 setMs = 0; // when they were set (ms since 1970-01-01 UTC); 0: not known
    LimitsSource source = LimitsSource::Message;
};

// A part as the watch takes it: its gloss value, the frame that carried it and its time.
struct WatchedPart {
    double value = 0.0;
    QString run;
    qint64 seq = 0;
    qint64 ms = 0;
};

// One alarm: a rule broken, from the part that started it until it cleared.
struct RuleAlarm {
    int rule = 0;
    qint64 part = 0; // the part that started it: the sensor's parts counted from 1
    QString run;     // the frame of that part
    qint64 seq = 0;
    qint64 ms = 0;   // the part's time
    double value = 0.0;
    QString text;          // spc::AlarmText of the rule at that part
    LimitsInForce limits;  // what it was judged against
    bool active = true;
    qint64 lastPart = 0;   // the latest part that broke the rule
    qint64 lastMs = 0;     // and its time
    qint64 clearedPart = 0; // with clearedMs and clearedWhy once cleared
    qint64 clearedMs = 0;
    QString clearedWhy;
};

struct AlarmChange {
    bool started = true; // else cleared
    RuleAlarm alarm;     // as it stood then
};

class RuleWatch {
public:
    // baselineParts 0: limits only from a limits message. ownRules: the rules judged with
    // limits from the first parts.
    RuleWatch(int baselineParts, spc::RuleSet ownRules);

    void AddPart(const WatchedPart& part);

    // The sensor's limits message: limits and rules as published. The same limits again
    // (a broker that sends the retained message anew) change nothing; the same limits
    // with other rules keep the patterns seen; other limits start every pattern anew.
    void TakeMessage(const spc::PublishedLimits& published, qint64 nowMs);
    // The message was removed: its limits no longer hold, and a new baseline is taken
    // from the next parts.
    void ClearMessage(qint64 nowMs);
    // Limits an earlier run of the overview took from the sensor's first parts: used,
    // with this run's rules, unless limits are in force already or none are to be taken
    // from first parts. True when they were taken.
    bool Restore(const spc::PublishedLimits& earlier);

    const std::optional<LimitsInForce>& InForce() const { return inForce; }
    // The baseline under way: parts held of those needed; why the last one gave none.
    int BaselineHeld() const { return static_cast<int>(baseline.size()); }
    int BaselineNeeded() const { return baselineParts; }
    const QString& BaselineProblem() const { return baselineProblem; }
    qint64 Parts() const { return parts; }

    // Each rule's latest alarm, going or cleared, by rule - 1.
    const std::array<std::optional<RuleAlarm>, spc::ruleCount>& Latest() const { return latest; }
    // The most severe rule with an alarm going, 0 for none.
    int WorstActive() const;

    // The alarms that started and cleared since the last take, in the order they did.
    std::vector<AlarmChange> TakeChanges();
    // Something the sensor's alarm state says changed since the last take (limits in
    // force, an alarm started or cleared); the baseline's progress is not such a change.
    bool TakeStateChanged();
    // Something the page shows changed (the baseline's progress included).
    bool TakeShownChanged();

    // Parts in a row, and the time since the last part that broke the rule, that clear
    // its alarm.
    static constexpr int clearAfterParts = 10;
    static constexpr qint64 clearAfterMs = 60000;
    // Changes kept between takes at most (the caller takes them after every part).
    static constexpr size_t changesLimit = 256;

private:
    void Judge(const WatchedPart& part);
    void Begin(const LimitsInForce& limits);
    void ClearActive(spc::RuleSet rules, qint64 ms, const QString& why);
    void Change(bool started, const RuleAlarm& alarm);

    int baselineParts;
    spc::RuleSet ownRules;
    std::optional<LimitsInForce> inForce;
    std::optional<spc::RuleEvaluator> evaluator;
    std::vector<double> baseline;
    qint64 baselineLastMs = 0;
    QString baselineProblem;
    qint64 parts = 0;
    std::array<std::optional<RuleAlarm>, spc::ruleCount> latest;
    std::array<int, spc::ruleCount> quiet{}; // parts in a row without the rule, by rule - 1
    std::vector<AlarmChange> changes;
    bool stateChanged = false;
    bool shownChanged = true;
};

// How grave a rule's alarm is for the parts, 0 the gravest: 1 (a part beyond the limits),
// 5 and 2 (the mean has shifted), 3 (a drift), 6 (a smaller shift), 8 and 4 (mixed or
// alternating sources), 7 (limits wider than the process: no threat to the parts).
int RuleSeverity(int rule);

// "message" or "first parts".
QString LimitsSourceWord(LimitsSource source);

} // namespace dashboard
