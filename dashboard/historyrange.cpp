/*
 * Checks a request for a stretch of history and writes the answer as JSON or CSV. ParseRangeQuery
 * turns the URL's items into a RangeQuery, whose points limit StepSeconds uses to choose the
 * bucket width. RangeJson and RangeCsv then format the same buckets, and CsvFileName names the
 * download after the query.
 */
#include "dashboard/historyrange.h"

#include "cli/framejson.h"
#include "dashboard/messages.h"

#include <QDateTime>

#include <cmath>

namespace dashboard {

namespace {

constexpr qint64 dayMs = 86400000;

// Refuses empty text, fractions and numbers beyond 64 bits; value is 0 then.
bool Whole(const QString& text, qint64* value) {
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok;
}

// Ten significant digits keep the answer short; NaN and infinity become null.
QByteArray RangeNumber(double v) {
    return std::isfinite(v) ? QByteArray::number(v, 'g', 10) : QByteArray("null");
}

QByteArray UtcText(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(Qt::ISODate).toLatin1();
}

} // namespace

// Returns an empty string when the request is accepted, else the message for the user. The result
// is built in q and copied out at the end, so a refused request leaves *query untouched.
QString ParseRangeQuery(const QUrlQuery& request, bool csv, int keepDays, qint64 nowMs,
                        RangeQuery* query) {
    RangeQuery q;
    q.csv = csv;
    q.sensor = request.queryItemValue(QStringLiteral("sensor"), QUrl::FullyDecoded);
    if (q.sensor.isEmpty() || q.sensor.size() > textLimit) {
        return QStringLiteral("sensor= needs the sensor's name");
    }
    if (!Whole(request.queryItemValue(QStringLiteral("from")), &q.fromMs) ||
        !Whole(request.queryItemValue(QStringLiteral("to")), &q.toMs) || q.toMs <= q.fromMs) {
        return QStringLiteral("from= and to= need times in ms since 1970, from before to");
    }
    // The days kept, one more for a range that starts at a day's beginning, and an hour
    // ahead for a clock that runs fast.
    const qint64 earliest = nowMs - (keepDays + 1LL) * dayMs;
    // With 30 days kept, from may lie up to 31 days back and to up to 3600000 ms ahead.
    if (q.fromMs < earliest || q.toMs > nowMs + dayMs / 24) {
        return QStringLiteral("the range lies outside the %1 days kept").arg(keepDays);
    }
    q.points = csv ? csvRowLimit : pointsLimit;
    if (request.hasQueryItem(QStringLiteral("points"))) {
        qint64 points = 0;
        // A CSV request may not set points at all; it gets the same message as a number out of
        // range.
        if (csv || !Whole(request.queryItemValue(QStringLiteral("points")), &points) ||
            points < 1 || points > pointsLimit) {
            return QStringLiteral("points= needs a whole number 1-%1").arg(pointsLimit);
        }
        q.points = static_cast<int>(points);
    }
    *query = q;
    return {};
}

// Both divisions round up, so the buckets do not exceed the limit: 3600 s at a limit of 1000 gives
// 4 s and 900 buckets, where rounding down would give 3 s and 1200. The limit must be at least 1,
// which ParseRangeQuery sees to.
qint64 StepSeconds(qint64 fromMs, qint64 toMs, int limit) {
    const qint64 seconds = (toMs - fromMs + 999) / 1000;
    return std::max<qint64>(1, (seconds + limit - 1) / limit);
}

QByteArray RangeJson(const RangeQuery& query, const RangeResult& result) {
    QByteArray json = "{\"sensor\":" + cli::JsonString(query.sensor);
    json += ",\"from\":" + QByteArray::number(query.fromMs);
    json += ",\"to\":" + QByteArray::number(query.toMs);
    json += ",\"step\":" + QByteArray::number(result.stepSeconds);
    json += ",\"buckets\":[";
    // An estimate of 48 bytes a bucket that saves regrowing the text; longer rows still fit.
    json.reserve(json.size() + static_cast<qsizetype>(result.buckets.size()) * 48);
    bool first = true;
    for (const RangeBucket& b : result.buckets) {
        json += first ? "[" : ",[";
        // A bucket is an array without names to keep the answer small, so its reader depends on
        // this order: start, count, mean, min, max, bad.
        json += QByteArray::number(b.startMs) + ',' + QByteArray::number(b.count) + ',' +
                RangeNumber(b.mean) + ',' + RangeNumber(b.min) + ',' + RangeNumber(b.max) + ',' +
                QByteArray::number(b.bad) + ']';
        first = false;
    }
    json += "],\"events\":[";
    first = true;
    for (const HistoryEvent& e : result.events) {
        json += first ? "" : ",";
        // The body was made by this program as JSON; kept as it is.
        json += "{\"t\":" + QByteArray::number(e.ms) + ",\"kind\":" +
                cli::JsonString(QString::fromUtf8(e.kind)) + ",\"body\":" + e.body + '}';
        first = false;
    }
    json += "],\"eventsCut\":";
    json += result.eventsCut ? "true}" : "false}";
    return json;
}

// Each row repeats the step, so that it can be read alone. The sensor is not in the rows; it
// stands in the file's name.
QByteArray RangeCsv(const RangeQuery&, const RangeResult& result) {
    QByteArray csv = "time,seconds,count,mean,min,max,bad\r\n";
    csv.reserve(csv.size() + static_cast<qsizetype>(result.buckets.size()) * 52);
    const QByteArray step = QByteArray::number(result.stepSeconds);
    for (const RangeBucket& b : result.buckets) {
        csv += UtcText(b.startMs) + ',' + step + ',' + QByteArray::number(b.count) + ',' +
               QByteArray::number(b.mean, 'f', 3) + ',' + RangeNumber(b.min) + ',' +
               RangeNumber(b.max) + ',' + QByteArray::number(b.bad) + "\r\n";
    }
    return csv;
}

QString CsvFileName(const RangeQuery& query) {
    QString name = query.sensor;
    for (QChar& c : name) {
        const char16_t u = c.unicode();
        const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                          (u >= u'0' && u <= u'9') || u == u'-' || u == u'_' || u == u'.';
        if (!safe) {
            c = QLatin1Char('_');
        }
    }
    // A leading dot would hide the file on Unix systems.
    if (name.startsWith(QLatin1Char('.'))) {
        name[0] = QLatin1Char('_');
    }
    // Hours and minutes go without a colon, which Windows does not allow in file names.
    const auto when = [](qint64 ms) {
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHHmmZ"));
    };
    return QStringLiteral("%1_%2_%3.csv").arg(name, when(query.fromMs), when(query.toMs));
}

} // namespace dashboard
