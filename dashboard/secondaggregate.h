#pragma once

// A sensor's gloss values gathered second by second for the plant's history: count, mean,
// lowest, highest and the parts outside the band of each second. Pure: values with their
// time in, finished seconds out. Frames come in order of their seconds but for a
// publisher's queue sent again after a broker outage; a value of a second already handed
// out starts a row of its own for that second, which the history merges into the one it
// has.

#include <QString>

#include <QtGlobal>

#include <optional>
#include <vector>

namespace dashboard {

struct SecondAggregate {
    qint64 second = 0; // since 1970-01-01 UTC
    int count = 0;
    double sum = 0.0;
    double min = 0.0;
    double max = 0.0;
    int bad = 0; // outside the band

    double Mean() const { return count > 0 ? sum / count : 0.0; }
};

class SecondAccumulator {
public:
    // A value at ms (since 1970-01-01 UTC). A value of another second than the open one
    // finishes the open one.
    void Add(qint64 ms, double gf, bool bad);
    // Finishes the open second once it ended before cutoffMs: the caller leaves room for
    // frames that are a little late.
    void FinishBefore(qint64 cutoffMs);
    // The finished seconds, in the order they were finished.
    std::vector<SecondAggregate> TakeFinished();

private:
    std::optional<SecondAggregate> open;
    std::vector<SecondAggregate> finished;
};

// A frame's time as publishers write it, "2026-12-15T14:03:07.123Z" (the milliseconds
// may be left out), in ms since 1970-01-01 UTC; nothing for any other text.
std::optional<qint64> FrameTimeMs(const QString& text);

} // namespace dashboard
