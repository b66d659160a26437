/*
 * Builds the JSON texts for measured frames and publisher status, and checks or derives the names
 * used as topic levels. FrameJson and StatusJson assemble their objects by hand from byte strings,
 * sharing Tenths for decimals and IsoUtcMs for times. Free text passes through JsonString, while
 * run ids and states are inserted as they are. The name functions all rest on TopicCharacter, so a
 * name cleaned by TopicSafeName also passes SensorNameProblem.
 */
#include "cli/framejson.h"

#include <QRandomGenerator>

namespace cli {

namespace {

QByteArray Tenths(double value) {
    return QByteArray::number(value, 'f', 1);
}

bool TopicCharacter(QChar c) {
    // Plain ASCII ranges, since QChar::isLetter would also accept letters such as 'é'. The MQTT
    // separator '/' and the wildcards '+' and '#' fall outside the set.
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QLatin1Char('_') || c == QLatin1Char('.');
}

QString LevelProblem(const QString& what, const QString& level) {
    if (level.isEmpty()) {
        return QStringLiteral("%1 has an empty topic level").arg(what);
    }
    for (const QChar c : level) {
        if (!TopicCharacter(c)) {
            return QStringLiteral("%1 may hold only letters, digits, '-', '_' and '.'").arg(what);
        }
    }
    return {};
}

} // namespace

QByteArray IsoUtcMs(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODateWithMs).toLatin1();
}

QByteArray FrameJson(const QByteArray& run, int64_t seq, const QDateTime& arrived,
                     const params::MeasuredData& m) {
    QByteArray json;
    json.reserve(240);
    // The run id is not escaped here, so it must hold no quote, backslash or control character;
    // the hex digits from NewRunId meet this.
    json += "{\"run\":\"" + run + "\",\"seq\":" + QByteArray::number(static_cast<qlonglong>(seq));
    json += ",\"time\":\"" + IsoUtcMs(arrived) + '"';
    json += ",\"ch_ref\":" + QByteArray::number(m.dataChRef);
    json += ",\"ch_dir\":" + QByteArray::number(m.dataChDir);
    json += ",\"ch_dif\":" + QByteArray::number(m.dataChDif);
    json += ",\"norm\":" + QByteArray::number(m.dataNorm);
    json += ",\"int\":" + QByteArray::number(m.dataInt);
    json += ",\"gf\":" + Tenths(m.dataGfDouble);
    json += ",\"pp\":" + Tenths(m.dataPPDouble);
    json += ",\"vector\":" + QByteArray::number(m.dataVec);
    json += ",\"temp\":" + QByteArray::number(m.dataTemp);
    json += '}';
    return json;
}

QByteArray JsonString(const QString& text) {
    QByteArray json = "\"";
    for (const char c : text.toUtf8()) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass the control
        // character test below without this cast.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (u < 0x20) {
            json += "\\u00";
            json += QByteArray::number(u, 16).rightJustified(2, '0');
        } else {
            json += c;
        }
    }
    return json + '"';
}

QByteArray NewRunId() {
    // Padding keeps the id at 16 digits when the random number has leading zeros.
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

std::optional<GlossBand> BandOf(const params::SensorParameters& parameters) {
    if (parameters.evalmode != 1) {
        return std::nullopt;
    }
    return GlossBand{parameters.cttDouble[0][0], parameters.cttDouble[0][1]};
}

QByteArray StatusJson(const PublisherStatus& s) {
    const bool lost = s.state == "line-lost";
    QByteArray json = "{\"state\":\"" + s.state + "\",\"run\":\"" + s.run + '"';
    if (lost) {
        json += ",\"reason\":" + JsonString(s.reason);
    } else {
        json += ",\"id\":" + JsonString(s.id) + ",\"line\":" + JsonString(s.line);
    }
    json += ",\"time\":\"" + IsoUtcMs(s.since) + '"';
    // An invalid time means there is no last frame to report, and the key is left out.
    if (s.lastFrame.isValid()) {
        json += ",\"last_frame\":\"" + IsoUtcMs(s.lastFrame) + '"';
    }
    if (s.band && !lost) {
        json += ",\"band\":{\"gf\":" + Tenths(s.band->gf) + ",\"tol\":" + Tenths(s.band->tol) + '}';
    }
    return json + '}';
}

QByteArray OfflineStatus(const QByteArray& run) {
    return "{\"state\":\"offline\",\"run\":\"" + run + "\"}";
}

QString TopicSafeName(const QString& text) {
    QString name;
    bool gap = false;
    for (const QChar c : text) {
        if (TopicCharacter(c)) {
            // A run of refused characters becomes one underscore, and only between kept ones: "
            // Lab 3 / A " gives "Lab_3_A".
            if (gap && !name.isEmpty()) {
                name += QLatin1Char('_');
            }
            gap = false;
            name += c;
        } else {
            gap = true;
        }
    }
    // "." and ".." name no directory of their own for the queue.
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("sensor")
               : name;
}

QString SensorNameProblem(const QString& name) {
    // The name is also the queue directory's last part, which "." and ".." cannot be.
    if (name == QLatin1String(".") || name == QLatin1String("..")) {
        return QStringLiteral("--sensor-name cannot be \"%1\"").arg(name);
    }
    return LevelProblem(QStringLiteral("--sensor-name"), name);
}

QString TopicPrefixProblem(const QString& prefix) {
    // split keeps empty parts, so "a//b", a leading or trailing slash and an empty prefix are all
    // refused as an empty level.
    for (const QString& level : prefix.split(QLatin1Char('/'))) {
        if (const QString problem = LevelProblem(QStringLiteral("--topic-prefix"), level);
            !problem.isEmpty()) {
            return problem;
        }
    }
    return {};
}

} // namespace cli
