/*
 * Checks the JSON payloads of status and data messages and turns them into typed values.
 * ParseStatus and ParseData both start with Object, then test field after field and stop at the
 * first fault, returning nothing and leaving the reason in *why. Overlong texts are cut to
 * textLimit, whereas numbers out of range refuse the whole message.
 */
#include "dashboard/messages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <cmath>

namespace dashboard {

namespace {

struct StateName {
    const char* word;
    SensorState state;
};

// Read in both directions: StateWord goes from state to word, ParseStatus from word to state.
constexpr StateName stateNames[] = {
    {"unknown", SensorState::Unknown}, {"online", SensorState::Online},
    {"quiet", SensorState::Quiet},     {"line-lost", SensorState::LineLost},
    {"offline", SensorState::Offline},
};

std::optional<QJsonObject> Object(const QByteArray& payload, QString* why) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError) {
        *why = QStringLiteral("not JSON (%1)").arg(error.errorString());
        return std::nullopt;
    }
    if (!document.isObject()) {
        *why = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

// A text field: absent is empty, anything but a string is a fault.
bool Text(const QJsonObject& o, const char* name, QString* out, QString* why) {
    // An explicit null is not undefined, so it is refused here, unlike a null "band" in
    // ParseStatus.
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined()) {
        return true;
    }
    if (!v.isString()) {
        *why = QStringLiteral("\"%1\" is not a text").arg(QLatin1String(name));
        return false;
    }
    *out = v.toString().left(textLimit);
    return true;
}

// A number a sensor's word in tenths can carry.
bool GlossNumber(const QJsonValue& v) {
    // Both ends are included: 0 and glossWordMax pass.
    return v.isDouble() && v.toDouble() >= 0.0 && v.toDouble() <= glossWordMax;
}

QString Beyond(const char* what, const QJsonValue& v) {
    return QStringLiteral("%1 %2 is beyond what a sensor sends (0-%3)")
        .arg(QLatin1String(what),
             v.isDouble() ? QString::number(v.toDouble()) : QStringLiteral("?"))
        .arg(glossWordMax);
}

} // namespace

QString StateWord(SensorState state) {
    for (const StateName& s : stateNames) {
        if (s.state == state) {
            return QLatin1String(s.word);
        }
    }
    // Reached for a value that has no row in the table.
    return QStringLiteral("unknown");
}

std::optional<StatusMessage> ParseStatus(const QByteArray& payload, QString* why) {
    const std::optional<QJsonObject> o = Object(payload, why);
    if (!o) {
        return std::nullopt;
    }
    StatusMessage m;
    // A missing "state", or one that is not a string, becomes an empty word, which matches no row.
    const QString word = o->value(QLatin1String("state")).toString();
    for (const StateName& s : stateNames) {
        // The word "unknown" is skipped, so a sender cannot report it; the test after the loop
        // relies on m.state starting as Unknown.
        if (s.state != SensorState::Unknown && word == QLatin1String(s.word)) {
            m.state = s.state;
        }
    }
    if (m.state == SensorState::Unknown) {
        *why = QStringLiteral("no known \"state\"");
        return std::nullopt;
    }
    QString time;
    // The chain stops at the first failing field, so *why names that one and is not overwritten by
    // a later fault.
    if (!Text(*o, "id", &m.id, why) || !Text(*o, "line", &m.line, why) ||
        !Text(*o, "reason", &m.reason, why) || !Text(*o, "time", &time, why) ||
        !Text(*o, "last_frame", &m.lastFrame, why)) {
        return std::nullopt;
    }
    // An absent or empty "time" is accepted and leaves m.time unset.
    if (!time.isEmpty()) {
        m.time = QDateTime::fromString(time, Qt::ISODateWithMs);
        if (!m.time.isValid()) {
            *why = QStringLiteral("\"time\" is not a time");
            return std::nullopt;
        }
    }
    const QJsonValue band = o->value(QLatin1String("band"));
    // A null band counts as no band, the same as leaving it out.
    if (!band.isUndefined() && !band.isNull()) {
        // toObject gives an empty object for anything else, so the lookups below are harmless
        // before isObject is tested.
        const QJsonObject b = band.toObject();
        const QJsonValue gf = b.value(QLatin1String("gf"));
        const QJsonValue tol = b.value(QLatin1String("tol"));
        if (!band.isObject() || !gf.isDouble() || !tol.isDouble()) {
            *why = QStringLiteral("\"band\" needs numbers \"gf\" and \"tol\"");
            return std::nullopt;
        }
        // The type test above has to come first, so that Beyond has a number to show. When both
        // values are out of range, the message names gf.
        if (!GlossNumber(gf) || !GlossNumber(tol)) {
            *why = GlossNumber(gf) ? Beyond("\"band\" tol", tol) : Beyond("\"band\" gf", gf);
            return std::nullopt;
        }
        m.band = cli::GlossBand{gf.toDouble(), tol.toDouble()};
    }
    return m;
}

std::optional<DataMessage> ParseData(const QByteArray& payload, QString* why) {
    const std::optional<QJsonObject> o = Object(payload, why);
    if (!o) {
        return std::nullopt;
    }
    DataMessage m;
    const QJsonValue seq = o->value(QLatin1String("seq"));
    const double seqValue = seq.toDouble(-1.0);
    // The upper limit is 2^53, up to which a double holds every whole number exactly; it also
    // keeps the cast to qint64 in range. 7.0 passes as 7, while 7.5 differs from its floor and is
    // refused. The default of -1 is refused as well.
    if (!seq.isDouble() || seqValue < 0.0 || seqValue > 9007199254740992.0 ||
        seqValue != std::floor(seqValue)) {
        *why = QStringLiteral("no whole \"seq\"");
        return std::nullopt;
    }
    m.seq = static_cast<qint64>(seqValue);
    const QJsonValue gf = o->value(QLatin1String("gf"));
    if (!gf.isDouble()) {
        *why = QStringLiteral("no number \"gf\"");
        return std::nullopt;
    }
    if (!GlossNumber(gf)) {
        *why = Beyond("\"gf\"", gf);
        return std::nullopt;
    }
    m.gf = gf.toDouble();
    const QJsonValue run = o->value(QLatin1String("run"));
    if (run.isString()) {
        m.run = run.toString().left(textLimit);
    } else if (run.isDouble()) {
        // 17 significant digits tell any two different doubles apart, so distinct numeric runs
        // keep distinct texts; 42 still becomes "42". A numeric 42 and the text "42" give the same
        // run.
        m.run = QString::number(run.toDouble(), 'g', 17);
    } else if (!run.isUndefined()) {
        *why = QStringLiteral("\"run\" is neither a text nor a number");
        return std::nullopt;
    }
    // Here the time stays text and is not checked as a date, unlike in ParseStatus.
    if (!Text(*o, "time", &m.time, why)) {
        return std::nullopt;
    }
    return m;
}

} // namespace dashboard
