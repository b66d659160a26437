#pragma once

// Reading one JSON object of a panel file with the checks every key needs (presence,
// type, range), and with a record of which keys were read, so that a misspelt key is
// reported instead of silently ignored.

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace ui {

// The first fault found in a file. Every later check sees it and does nothing, so the
// message names the one place to fix. The message quotes names, keys and values from the
// file; a control character among them is shown as an escape (\n, \x1b), so that the
// message stays the one line the program shows.
struct Fault {
    QString text;
    bool Failed() const { return !text.isEmpty(); }
    void Set(const QString& message) {
        if (text.isEmpty()) {
            text = OneLine(message);
        }
    }
    static QString OneLine(const QString& message);
};

class JsonReader {
public:
    // where names the object in messages, e.g. "panel 8 (MAINP), control 3 (ButtonSend)".
    JsonReader(QJsonObject object, QString where, Fault* fault);

    const QString& Where() const { return where; }
    void SetWhere(const QString& text) { where = text; }
    Fault* FaultSink() const { return fault; }
    bool Failed() const { return fault->Failed(); }
    void Fail(const char* key, const QString& what);
    void FailAt(const QString& place, const QString& what);

    bool Has(const char* key) const { return object.contains(QLatin1String(key)); }
    // The raw value (undefined when absent); the key counts as read.
    QJsonValue Value(const char* key);

    // A missing key takes the fallback; without one it is an error.
    int Int(const char* key, std::optional<int> fallback, int min, int max);
    double Number(const char* key, std::optional<double> fallback);
    bool Bool(const char* key, bool fallback);
    QString String(const char* key, std::optional<QString> fallback);
    // "#RRGGBB" as 0xRRGGBB, "transparent" as VAL_TRANSPARENT, absent as NO_COLOUR.
    int Colour(const char* key);
    QJsonArray Array(const char* key, bool required);
    // An optional array of at most maxCount strings.
    QStringList Strings(const char* key, int maxCount);

    // Reports the first key of the object that no check has read. suffix ends the
    // message, e.g. " for a control of kind \"ring\"".
    void RejectUnread(const QString& suffix = QString());

private:
    bool Take(const char* key, QJsonValue* value, bool required);

    QJsonObject object;
    QString where;
    Fault* fault;
    QSet<QString> read;
};

} // namespace ui
