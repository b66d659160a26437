/*
 * Writes the limits in force as a line of JSON and reads such a line back, checking each field it
 * knows. LimitsMessage puts the text together by hand, which keeps the fields in a fixed order.
 * ReadLimitsMessage goes from the cheap checks on the whole payload to the single fields and stops
 * at the first problem. Refused builds a fresh reading, so half-read limits never leave with a
 * refusal.
 */
#include "spc/limitsmessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace spc {

namespace {

// The default precision is 6 significant digits, which would turn 85.23456 into 85.2346 and shift
// the limits on the reader's side.
QByteArray Number(double v) {
    return QByteArray::number(v, 'g', QLocale::FloatingPointShortest);
}

LimitsReading Refused(const QString& reason) {
    LimitsReading r;
    r.kind = LimitsReading::Kind::Refused;
    r.reason = reason;
    return r;
}

// A field that must be a finite number.
bool ReadNumber(const QJsonObject& o, const char* key, double* value, QString* reason) {
    const QJsonValue v = o.value(QLatin1String(key));
    // A missing field is not a double either, so it is refused here along with text such as "85.2"
    // in quotes.
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        *reason = QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key));
        return false;
    }
    *value = v.toDouble();
    return true;
}

// ucl or lcl where given must be where the centre and sigma put it; the message's
// shortest decimals allow for the last digits.
bool MatchesLine(double given, double expected, double scale) {
    // The tolerance grows with the figures. At centre 85.2 and sigma 0.9 it is 0.0000852, so for
    // an expected ucl of 87.9 a given 87.90005 passes and 87.901 does not.
    return std::fabs(given - expected) <= 1e-6 * scale;
}

} // namespace

QByteArray LimitsMessage(const PublishedLimits& published) {
    const ControlLimits& l = published.limits;
    QByteArray rules;
    for (int rule : published.rules.Numbers()) {
        if (!rules.isEmpty()) {
            rules += ',';
        }
        rules += QByteArray::number(rule);
    }
    QByteArray out = "{\"centre\":" + Number(l.centre) + ",\"ucl\":" + Number(l.Ucl()) +
                     ",\"lcl\":" + Number(l.Lcl()) + ",\"sigma\":" + Number(l.sigma);
    // 0 stands for an unknown baseline. Written out, it would make the reader refuse the whole
    // message, as n must be at least baselineMin.
    if (l.baselineParts > 0) {
        out += ",\"n\":" + QByteArray::number(l.baselineParts);
    }
    // Written even when no rule is chosen: the reader takes [] as no rules, but a missing field as
    // the default set.
    out += ",\"rules\":[" + rules + "]";
    if (published.time.isValid()) {
        // The format ends in a fixed Z, so the time has to be converted to UTC first, or a local
        // time would read back shifted by its offset.
        out +=
            ",\"time\":\"" +
            published.time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toLatin1() +
            "\"";
    }
    return out + "}";
}

LimitsReading ReadLimitsMessage(const QByteArray& payload) {
    // Has to come before parsing, since an empty payload is not valid JSON and would be refused
    // instead of clearing the limits.
    if (payload.isEmpty()) {
        LimitsReading r;
        r.kind = LimitsReading::Kind::Cleared;
        return r;
    }
    if (payload.size() > limitsMessageMax) {
        return Refused(QStringLiteral("a limits message is at most %1 bytes, this one has %2")
                           .arg(limitsMessageMax)
                           .arg(payload.size()));
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError) {
        return Refused(QStringLiteral("not JSON: %1").arg(error.errorString()));
    }
    if (!doc.isObject()) {
        return Refused(QStringLiteral("not a JSON object"));
    }
    const QJsonObject o = doc.object();
    PublishedLimits p;
    QString reason;
    if (!ReadNumber(o, "centre", &p.limits.centre, &reason) ||
        !ReadNumber(o, "sigma", &p.limits.sigma, &reason)) {
        return Refused(reason);
    }
    // Checked before ucl and lcl, so that these are compared with finite lines.
    if (const QString problem = LimitsProblem(p.limits); !problem.isEmpty()) {
        return Refused(problem);
    }
    const double scale = std::max({1.0, std::fabs(p.limits.centre), p.limits.sigma});
    // The given lines serve only as a cross-check and are not stored: Ucl() and Lcl() compute them
    // from centre and sigma.
    for (const auto& [key, expected] :
         {std::pair{"ucl", p.limits.Ucl()}, std::pair{"lcl", p.limits.Lcl()}}) {
        if (!o.contains(QLatin1String(key))) {
            continue;
        }
        double given = 0.0;
        if (!ReadNumber(o, key, &given, &reason)) {
            return Refused(reason);
        }
        if (!MatchesLine(given, expected, scale)) {
            return Refused(
                QStringLiteral("\"%1\" is %2, but centre and sigma put it at %3")
                    .arg(QLatin1String(key), QString::number(given), QString::number(expected)));
        }
    }
    if (o.contains(QLatin1String("n"))) {
        const QJsonValue n = o.value(QLatin1String("n"));
        const double v = n.toDouble(-1.0);
        // The upper bound is the largest 32-bit int, which keeps the cast below in range. 50.0
        // passes as 50, while 2.5 is refused.
        if (!n.isDouble() || v != std::floor(v) || v < baselineMin || v > 2147483647.0) {
            return Refused(QStringLiteral("\"n\" must be a whole number of parts, at least %1")
                               .arg(baselineMin));
        }
        p.limits.baselineParts = static_cast<int>(v);
    }
    if (o.contains(QLatin1String("rules"))) {
        const QJsonValue rules = o.value(QLatin1String("rules"));
        if (!rules.isArray()) {
            return Refused(QStringLiteral("\"rules\" must be a list of rule numbers"));
        }
        RuleSet set;
        for (const QJsonValue& r : rules.toArray()) {
            const double v = r.toDouble(0.0);
            if (!r.isDouble() || v != std::floor(v) || v < 1 || v > ruleCount) {
                return Refused(QStringLiteral("\"rules\" holds something other than a rule "
                                              "number from 1 to 8"));
            }
            const int rule = static_cast<int>(v);
            // With would swallow a repeated rule silently, so it has to be looked for first.
            if (set.Has(rule)) {
                return Refused(QStringLiteral("\"rules\" names rule %1 twice").arg(rule));
            }
            set = set.With(rule);
        }
        p.rules = set;
    }
    if (o.contains(QLatin1String("time"))) {
        const QJsonValue t = o.value(QLatin1String("time"));
        p.time = QDateTime::fromString(t.toString(), Qt::ISODateWithMs).toUTC();
        // The year is tested after the conversion to UTC: 9999-12-31T23:30:00-01:00 falls in the
        // year 10000 and is refused.
        if (!t.isString() || !p.time.isValid() || p.time.date().year() < 1 ||
            p.time.date().year() > 9999) {
            return Refused(QStringLiteral("\"time\" must be a date and time such as "
                                          "2026-12-15T14:03:07.123Z"));
        }
    }
    LimitsReading r;
    r.kind = LimitsReading::Kind::Limits;
    r.published = p;
    return r;
}

} // namespace spc
