#pragma once

// The page's places for the plant's history, on the bounded front: /history (a sensor's
// range for the chart) and /history.csv (the same as a download), answered from the
// history's reader thread while the server goes on serving. Without a history both say
// so (404).

#include "dashboard/httpfront.h"

#include <QObject>

namespace dashboard {

class HistoryStore;

class HistoryRoutes {
public:
    // store: null when no history is kept; keepDays bounds the ranges asked.
    HistoryRoutes(HttpFront& http, HistoryStore* store, int keepDays);

private:
    void Answer(const HttpRequest& request, bool csv, HttpFront::Reply reply);

    HistoryStore* store;
    int keepDays;
    QObject context; // the answers come back to this thread
};

} // namespace dashboard
