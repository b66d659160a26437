#pragma once

// The alarms of the run rules as JSON: on the broker (each alarm on PREFIX/NAME/alarm, the
// retained state on PREFIX/NAME/alarm/state), in the history's events and on the page.
// One object stands for an alarm everywhere:
//
//   {"sensor":"line3","rule":2,"title":"9 parts in a row on one side of the centre",
//    "part":412,"run":"9f3c2a7d41b08e65","seq":1412,"time":"2026-12-15T10:42:07.123Z",
//    "value":86.1,"text":"rule 2: 9 parts on one side of the centre, part 412, 10:42:07",
//    "active":true,"limits":LIMITS}
//
// and once it cleared, with "active":false and
//    "cleared":{"part":431,"time":"...","why":"12 parts in a row and 64 s without it"}
//
// LIMITS is the limits message's object (spc/limitsmessage.h) with where the limits came
// from: {"centre":...,"ucl":...,"lcl":...,"sigma":...,"n":100,"rules":[1,2,5,6],
// "time":"...","source":"message"|"first parts"}. "part" counts the sensor's parts from 1
// as this overview took them (repeats left out); "run" and "seq" name the frame; "time"
// is the frame's own. The state:
//
//   {"sensor":"line3","time":"...","alarm":true,"limits":LIMITS|null,
//    "baseline":{"parts":37,"needed":100,"problem":""}|null,"alarms":[ALARM,...]}
//
// "alarms" holds each rule's latest alarm, going or cleared, worst first; "baseline" the
// first parts gathered while no limits are in force.

#include "dashboard/rulewatch.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace dashboard {

QByteArray LimitsJson(const LimitsInForce& limits);
// withLimits false: without "limits" (the page has the sensor's own beside it).
QByteArray AlarmJson(const QString& sensor, const RuleAlarm& alarm, bool withLimits = true);

// The fields the state and the page share: "alarm", "limits", "baseline", "alarms".
QByteArray WatchFields(const QString& sensor, const RuleWatch& watch, bool alarmLimits = true);
QByteArray AlarmStateJson(const QString& sensor, const RuleWatch& watch, qint64 nowMs);

// Worst first: alarms going before cleared ones; going ones by RuleSeverity, then the
// newest; cleared ones the newest cleared first.
bool WorseAlarm(const RuleAlarm& a, const RuleAlarm& b);
std::vector<RuleAlarm> AlarmsWorstFirst(const RuleWatch& watch);

// The limits an earlier run took from the sensor's first parts, read from the retained
// state it published; nothing for a state that holds none (limits from a message come
// with the message itself) or that is not such a state.
std::optional<spc::PublishedLimits> FirstPartsLimitsOf(const QByteArray& state);

// The topic levels under PREFIX/NAME.
inline constexpr char alarmTopicLevel[] = "alarm";
inline constexpr char alarmStateTopicLevel[] = "alarm/state";

} // namespace dashboard
