/*
 * Registers the two history addresses on the HTTP front and turns each request into a reply that
 * may come later. Both handlers go through Answer, which replies at once when there is no store or
 * the query does not parse, and otherwise hands the range to the store and builds the JSON or CSV
 * once its future finishes.
 */
#include "dashboard/historyroutes.h"

#include "dashboard/historystore.h"

#include <QDateTime>

namespace dashboard {

HistoryRoutes::HistoryRoutes(HttpFront& http, HistoryStore* store_, int keepDays_)
    : store(store_), keepDays(keepDays_) {
    http.GetLater("/history", [this](const HttpRequest& request, HttpFront::Reply reply) {
        Answer(request, false, std::move(reply));
    });
    http.GetLater("/history.csv", [this](const HttpRequest& request, HttpFront::Reply reply) {
        Answer(request, true, std::move(reply));
    });
}

void HistoryRoutes::Answer(const HttpRequest& request, bool csv, HttpFront::Reply reply) {
    if (store == nullptr) {
        reply(HttpResponse::Text(404, "this dashboard keeps no history"));
        return;
    }
    RangeQuery query;
    const QString problem = ParseRangeQuery(request.Query(), csv, keepDays,
                                            QDateTime::currentMSecsSinceEpoch(), &query);
    if (!problem.isEmpty()) {
        reply(HttpResponse::Text(400, problem.toUtf8()));
        return;
    }
    // The continuation runs in the thread of context, not on the reader's, and does not run if
    // context is destroyed first. It outlives this call, so query and reply are captured by copy.
    store->Range(query).then(&context, [query, reply](const RangeResult& result) {
        if (!result.error.isEmpty()) {
            HttpResponse busy = HttpResponse::Text(
                503, "the history cannot answer now (" + result.error.toUtf8() + ")");
            busy.fields.emplace_back("Retry-After", "5");
            reply(busy);
            return;
        }
        HttpResponse r;
        if (query.csv) {
            r.mime = "text/csv; charset=utf-8";
            r.body = RangeCsv(query, result);
            r.fields.emplace_back("Content-Disposition",
                                  "attachment; filename=\"" + CsvFileName(query).toLatin1() + '"');
        } else {
            r.mime = "application/json";
            r.body = RangeJson(query, result);
        }
        reply(r);
    });
}

} // namespace dashboard
