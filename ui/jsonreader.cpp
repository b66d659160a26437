/*
 * Reads typed values out of one JSON object and records the first thing wrong with it. The typed
 * getters go through Take, which marks the key as read and settles absence, then check type and
 * range themselves. On a fault they return a fallback or neutral value, so a caller can read all
 * its keys in a row and test Failed once at the end. RejectUnread belongs after the last read, as
 * it reports whatever key no getter asked for.
 */
#include "jsonreader.h"

#include "paneldesc.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

QString Fault::OneLine(const QString& message) {
    QString shown;
    shown.reserve(message.size());
    for (const QChar c : message) {
        if (c == QLatin1Char('\n')) {
            shown += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\r')) {
            shown += QStringLiteral("\\r");
        } else if (c == QLatin1Char('\t')) {
            shown += QStringLiteral("\\t");
        } else if (c.category() == QChar::Other_Control) {
            // Two hex digits, padded with zero: the character 7 becomes \x07. Control characters
            // end at 0x9f, so two are enough.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        } else {
            shown += c;
        }
    }
    return shown;
}

// The fault is held by pointer and must outlive the reader; readers given the same one share its
// first message.
JsonReader::JsonReader(QJsonObject object_, QString where_, Fault* fault_)
    : object(std::move(object_)), where(std::move(where_)), fault(fault_) {}

void JsonReader::Fail(const char* key, const QString& what) {
    fault->Set(QStringLiteral("%1: \"%2\" %3").arg(where, QLatin1String(key), what));
}

void JsonReader::FailAt(const QString& place, const QString& what) {
    fault->Set(QStringLiteral("%1: %2").arg(place, what));
}

// The key is marked even when the object lacks it or a fault is already set.
QJsonValue JsonReader::Value(const char* key) {
    read.insert(QLatin1String(key));
    return object.value(QLatin1String(key));
}

// True means a value is there to be checked. A JSON null is not undefined, so it passes here and
// then fails the getter's type check.
bool JsonReader::Take(const char* key, QJsonValue* value, bool required) {
    *value = Value(key);
    if (fault->Failed()) {
        return false;
    }
    if (value->isUndefined()) {
        if (required) {
            Fail(key, QStringLiteral("is missing"));
        }
        return false;
    }
    return true;
}

int JsonReader::Int(const char* key, std::optional<int> fallback, int min, int max) {
    QJsonValue v;
    if (!Take(key, &v, !fallback.has_value())) {
        // Without a fallback the result is min, so even after a fault the caller holds a number
        // within the range.
        return fallback.value_or(min);
    }
    const double d = v.toDouble();
    const bool whole = v.isDouble() && std::floor(d) == d;
    if (!whole || d < min || d > max) {
        if (max == std::numeric_limits<int>::max()) {
            Fail(key, QStringLiteral("must be a whole number of at least %1").arg(min));
        } else {
            Fail(key, QStringLiteral("must be a whole number from %1 to %2").arg(min).arg(max));
        }
        return fallback.value_or(min);
    }
    // The cast loses nothing, as d is whole and lies between two int limits.
    return static_cast<int>(d);
}

double JsonReader::Number(const char* key, std::optional<double> fallback) {
    QJsonValue v;
    if (!Take(key, &v, !fallback.has_value())) {
        return fallback.value_or(0.0);
    }
    if (!v.isDouble()) {
        Fail(key, QStringLiteral("must be a number"));
        return fallback.value_or(0.0);
    }
    return v.toDouble();
}

bool JsonReader::Bool(const char* key, bool fallback) {
    QJsonValue v;
    if (!Take(key, &v, false)) {
        return fallback;
    }
    if (!v.isBool()) {
        Fail(key, QStringLiteral("must be true or false"));
        return fallback;
    }
    return v.toBool();
}

QString JsonReader::String(const char* key, std::optional<QString> fallback) {
    QJsonValue v;
    if (!Take(key, &v, !fallback.has_value())) {
        return fallback.value_or(QString());
    }
    if (!v.isString()) {
        Fail(key, QStringLiteral("must be a string"));
        return fallback.value_or(QString());
    }
    return v.toString();
}

int JsonReader::Colour(const char* key) {
    QJsonValue v;
    if (!Take(key, &v, false)) {
        return NO_COLOUR;
    }
    const QString text = v.toString();
    if (v.isString() && text == u"transparent") {
        return VAL_TRANSPARENT;
    }
    bool ok = false;
    const int rgb = text.mid(1).toInt(&ok, 16);
    // The shape is checked apart from toInt, which also accepts a sign or a 0x prefix: "#+12345"
    // converts, but is refused here. "#1A2B3C" gives 0x1A2B3C.
    const bool hex = text.size() == 7 && text.startsWith(u'#') &&
                     std::all_of(text.begin() + 1, text.end(), [](QChar c) {
                         return c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'f');
                     });
    if (!v.isString() || !hex || !ok) {
        Fail(key, QStringLiteral("must be a colour \"#RRGGBB\" or \"transparent\""));
        return NO_COLOUR;
    }
    return rgb;
}

QJsonArray JsonReader::Array(const char* key, bool required) {
    QJsonValue v;
    if (!Take(key, &v, required)) {
        return {};
    }
    if (!v.isArray()) {
        Fail(key, QStringLiteral("must be an array"));
        return {};
    }
    return v.toArray();
}

// All or nothing: too many entries or one that is no string gives an empty list and a fault. An
// absent key gives an empty list without one.
QStringList JsonReader::Strings(const char* key, int maxCount) {
    const QJsonArray array = Array(key, false);
    QStringList list;
    if (array.size() > maxCount) {
        Fail(key, QStringLiteral("has %1 entries, at most %2 fit").arg(array.size()).arg(maxCount));
        return list;
    }
    for (const QJsonValue& v : array) {
        if (!v.isString()) {
            Fail(key, QStringLiteral("must hold strings only"));
            return {};
        }
        list.append(v.toString());
    }
    return list;
}

// With a fault already set there is nothing to add, since only the first message is kept. Calling
// this before all getters have run would report valid keys as unknown.
void JsonReader::RejectUnread(const QString& suffix) {
    if (fault->Failed()) {
        return;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!read.contains(it.key())) {
            fault->Set(QStringLiteral("%1: unknown key \"%2\"%3").arg(where, it.key(), suffix));
            return;
        }
    }
}

} // namespace ui
