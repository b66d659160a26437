#pragma once

// Control limits as they travel over the plant's broker: a retained message on
// PREFIX/SENSOR/limits (QoS 1), so that a dashboard that starts later gets the limits in
// force at once. One JSON object on one line:
//
//   {"centre":85.2,"ucl":87.9,"lcl":82.5,"sigma":0.9,"n":50,"rules":[1,2,5,6],
//    "time":"2026-12-15T14:03:07.123Z"}
//
// centre and sigma in gloss units; ucl and lcl are centre +/- 3 sigma; n is the number of
// parts of the baseline (left out when not known); rules the chosen rule numbers in
// ascending order; time when the limits were set, in UTC with milliseconds. An empty
// retained message clears the limits.

#include "spc/controllimits.h"
#include "spc/rules.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace spc {

// The limits in force for a sensor and the rules chosen with them.
struct PublishedLimits {
    ControlLimits limits;
    RuleSet rules = RuleSet::Default();
    QDateTime time; // when they were set, in UTC; invalid when the message did not say
};

// The topic level under the sensor's topics.
inline constexpr char limitsTopicLevel[] = "limits";
// The longest message read; a limits message is about 120 bytes.
constexpr int limitsMessageMax = 4096;

// The message, numbers in the shortest form that reads back to the same double.
QByteArray LimitsMessage(const PublishedLimits& published);

struct LimitsReading {
    enum class Kind { Limits, Cleared, Refused };
    Kind kind = Kind::Refused;
    PublishedLimits published; // with Limits
    QString reason;            // with Refused
};

// A message as received. An empty one clears the limits. Required are centre and sigma
// (sigma greater than 0); ucl and lcl, when given, must be centre +/- 3 sigma; n, when
// given, a whole number of at least 2; rules, when given, distinct numbers 1 ... 8
// (missing: the default set); time, when given, a date and time as above. Fields it does
// not know are passed over. Anything else is refused with the reason, as is a message
// longer than limitsMessageMax.
LimitsReading ReadLimitsMessage(const QByteArray& payload);

} // namespace spc
