/*
 * Turns the state of a sensor's run rules into JSON text and reads the limits back out of such
 * text. The objects nest: AlarmStateJson wraps WatchFields, which calls LimitsJson for the limits
 * in force and AlarmJson for each alarm that AlarmsWorstFirst returns. The text is put together by
 * hand, so strings go through cli::JsonString and doubles through Number. FirstPartsLimitsOf goes
 * the other way and depends on the "limits" and "source" names written here.
 */
#include "dashboard/alarmjson.h"

#include "cli/framejson.h"
#include "spc/limitsmessage.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace dashboard {

namespace {

// Writes the fewest digits that read back as the same double. JSON has no NaN or infinity, so
// these become null.
QByteArray Number(double v) {
    return std::isfinite(v) ? QByteArray::number(v, 'g', QLocale::FloatingPointShortest)
                            : QByteArray("null");
}

QByteArray Time(qint64 ms) {
    return cli::JsonString(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODateWithMs));
}

} // namespace

// Builds on the limits message's own text, so both keep the same fields. The chop needs that text
// to end exactly at its brace, with no newline after it. A setMs of 0 means no time is known, and
// p.time stays as constructed.
QByteArray LimitsJson(const LimitsInForce& l) {
    spc::PublishedLimits p;
    p.limits = l.limits;
    p.rules = l.rules;
    if (l.setMs != 0) {
        p.time = QDateTime::fromMSecsSinceEpoch(l.setMs, Qt::UTC);
    }
    QByteArray json = spc::LimitsMessage(p);
    json.chop(1); // its closing brace
    return json + ",\"source\":" + cli::JsonString(LimitsSourceWord(l.source)) + '}';
}

QByteArray AlarmJson(const QString& sensor, const RuleAlarm& a, bool withLimits) {
    QByteArray json = "{\"sensor\":" + cli::JsonString(sensor);
    json += ",\"rule\":" + QByteArray::number(a.rule);
    json += ",\"title\":" + cli::JsonString(spc::RuleTitle(a.rule));
    json += ",\"part\":" + QByteArray::number(a.part);
    json += ",\"run\":" + cli::JsonString(a.run);
    json += ",\"seq\":" + QByteArray::number(a.seq);
    json += ",\"time\":" + Time(a.ms);
    json += ",\"value\":" + Number(a.value);
    json += ",\"text\":" + cli::JsonString(a.text);
    json += ",\"active\":";
    json += a.active ? "true" : "false";
    if (withLimits) {
        json += ",\"limits\":" + LimitsJson(a.limits);
    }
    if (!a.active) {
        json += ",\"cleared\":{\"part\":" + QByteArray::number(a.clearedPart) +
                ",\"time\":" + Time(a.clearedMs) +
                ",\"why\":" + cli::JsonString(a.clearedWhy) + '}';
    }
    return json + '}';
}

// Times are negated so that newer sorts first: of two going alarms of equal severity at 1000 and
// 2000 ms, -2000 is the smaller and wins. A lower RuleSeverity comes first. std::sort needs this
// to stay a strict order, false for equal alarms.
bool WorseAlarm(const RuleAlarm& a, const RuleAlarm& b) {
    if (a.active != b.active) {
        return a.active;
    }
    if (a.active) {
        return std::tuple(RuleSeverity(a.rule), -a.ms, a.rule) <
               std::tuple(RuleSeverity(b.rule), -b.ms, b.rule);
    }
    return std::tuple(-a.clearedMs, RuleSeverity(a.rule)) <
           std::tuple(-b.clearedMs, RuleSeverity(b.rule));
}

std::vector<RuleAlarm> AlarmsWorstFirst(const RuleWatch& watch) {
    std::vector<RuleAlarm> alarms;
    for (const std::optional<RuleAlarm>& a : watch.Latest()) {
        if (a) {
            alarms.push_back(*a);
        }
    }
    std::sort(alarms.begin(), alarms.end(), WorseAlarm);
    return alarms;
}

// Returns bare fields without outer braces, so the caller must wrap them in an object.
QByteArray WatchFields(const QString& sensor, const RuleWatch& watch, bool alarmLimits) {
    QByteArray json = "\"alarm\":";
    json += watch.WorstActive() != 0 ? "true" : "false";
    json += ",\"limits\":";
    json += watch.InForce() ? LimitsJson(*watch.InForce()) : QByteArray("null");
    json += ",\"baseline\":";
    if (watch.InForce() || watch.BaselineNeeded() == 0) {
        json += "null";
    } else {
        json += "{\"parts\":" + QByteArray::number(watch.BaselineHeld()) +
                ",\"needed\":" + QByteArray::number(watch.BaselineNeeded()) +
                ",\"problem\":" + cli::JsonString(watch.BaselineProblem()) + '}';
    }
    json += ",\"alarms\":[";
    bool first = true;
    for (const RuleAlarm& a : AlarmsWorstFirst(watch)) {
        json += (first ? "" : ",") + AlarmJson(sensor, a, alarmLimits);
        first = false;
    }
    return json + ']';
}

QByteArray AlarmStateJson(const QString& sensor, const RuleWatch& watch, qint64 nowMs) {
    return "{\"sensor\":" + cli::JsonString(sensor) + ",\"time\":" + Time(nowMs) + ',' +
           WatchFields(sensor, watch) + '}';
}

// Bytes that do not parse give an empty object and so no matching source, which ends in nullopt
// without a case of its own.
std::optional<spc::PublishedLimits> FirstPartsLimitsOf(const QByteArray& state) {
    const QJsonDocument d = QJsonDocument::fromJson(state);
    const QJsonObject limits = d.object().value(QLatin1String("limits")).toObject();
    if (limits.value(QLatin1String("source")).toString() != LimitsSourceWord(LimitsSource::FirstParts)) {
        return std::nullopt;
    }
    // Read as a limits message is: the same checks, the same refusals.
    const spc::LimitsReading r =
        spc::ReadLimitsMessage(QJsonDocument(limits).toJson(QJsonDocument::Compact));
    if (r.kind != spc::LimitsReading::Kind::Limits) {
        return std::nullopt;
    }
    return r.published;
}

} // namespace dashboard
