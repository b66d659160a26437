#pragma once

// A range of one sensor's history as the page asks for it (/history) and as it is
// downloaded (/history.csv): the request read and checked, the seconds in buckets wide
// enough that a range never costs more than a fixed number of them, and the answer as
// JSON or CSV. Pure.
//
//   GET /history?sensor=NAME&from=MS&to=MS[&points=N]
//   {"sensor":"line3","from":MS,"to":MS,"step":58,
//    "buckets":[[MS,count,mean,min,max,bad],...],
//    "events":[{"t":MS,"kind":"status"|"alarm","body":{...}},...],"eventsCut":false}
//   GET /history.csv?sensor=NAME&from=MS&to=MS
//   time,seconds,count,mean,min,max,bad
//   2026-12-15T14:00:00Z,1,100,85.03,83.1,86.9,0
//
// Times are ms since 1970-01-01 UTC; a bucket is named by its start, and empty buckets
// (no frame in them) are left out.

#include "dashboard/historybatch.h"

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

#include <vector>

namespace dashboard {

struct RangeQuery {
    QString sensor;
    qint64 fromMs = 0;
    qint64 toMs = 0;
    int points = 0;     // buckets at most
    bool csv = false;
};

struct RangeBucket {
    qint64 startMs = 0;
    qint64 count = 0;
    double mean = 0.0;
    double min = 0.0;
    double max = 0.0;
    qint64 bad = 0;
};

struct RangeResult {
    QString error;          // the history could not answer
    qint64 stepSeconds = 1; // width of a bucket
    std::vector<RangeBucket> buckets;
    std::vector<HistoryEvent> events; // oldest first
    bool eventsCut = false;           // more events than eventLimit: the newest are kept
};

// Buckets at most: the page's chart; a download (a day second by second, a week in 7 s).
constexpr int pointsLimit = 2000;
constexpr int csvRowLimit = 86400;
constexpr int rangeEventLimit = 500;

// Reads a request of the page. The range must end after it begins and lie within the
// days kept (a little more, for a clock that goes ahead); empty with *query set, else the
// message for the answer 400.
QString ParseRangeQuery(const QUrlQuery& request, bool csv, int keepDays, qint64 nowMs,
                        RangeQuery* query);

// The width of a bucket that keeps the range within `limit` buckets, whole seconds.
qint64 StepSeconds(qint64 fromMs, qint64 toMs, int limit);

QByteArray RangeJson(const RangeQuery& query, const RangeResult& result);
QByteArray RangeCsv(const RangeQuery& query, const RangeResult& result);
// "line3_2026-12-15T1400Z_2026-12-15T1500Z.csv": the name with everything but letters,
// digits, '-', '_' and '.' made '_', so that it is a safe file name anywhere.
QString CsvFileName(const RangeQuery& query);

} // namespace dashboard
