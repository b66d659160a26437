/*
 * Keeps a signal's extremes in a bounded list of buckets and turns them into a polyline. Add opens
 * a bucket at each multiple of span and otherwise widens the last one; when the list is full,
 * MergePairs halves it and doubles span.
 */
#include "recorder/graphtrace.h"

namespace recorder {

void GraphTrace::Clear() {
    buckets.clear();
    span = 1;
    count = 0;
}

void GraphTrace::Add(double value) {
    if (count % span == 0) {
        // Every bucket is full. When there is no room for another, pairs merge: count is
        // then a multiple of the doubled span too, so the frame still starts a bucket.
        if (buckets.size() == maxBuckets) {
            // Frame 2048 finds 2048 buckets of span 1: they merge to 1024 of span 2, and the frame
            // opens the next one, which frame 2049 then joins.
            MergePairs();
        }
        buckets.push_back({count, count, value, value});
        ++count;
        return;
    }
    Bucket& b = buckets.back();
    if (value < b.low) {
        b.low = value;
        b.lowAt = count;
    }
    if (value > b.high) {
        b.high = value;
        b.highAt = count;
    }
    ++count;
}

void GraphTrace::MergePairs() {
    size_t to = 0;
    for (size_t from = 0; from + 1 < buckets.size(); from += 2, ++to) {
        const Bucket& a = buckets[from];
        const Bucket& b = buckets[from + 1];
        Bucket m = a;
        if (b.low < m.low) {
            m.low = b.low;
            m.lowAt = b.lowAt;
        }
        if (b.high > m.high) {
            m.high = b.high;
            m.highAt = b.highAt;
        }
        // Merging in place works because to never passes from, and both inputs have been read by
        // now.
        buckets[to] = m;
    }
    buckets.resize(to);
    span *= 2;
}

void GraphTrace::Polyline(std::vector<double>& x, std::vector<double>& y) const {
    x.clear();
    y.clear();
    x.reserve(2 * buckets.size());
    y.reserve(2 * buckets.size());
    const auto put = [&](uint64_t at, double value) {
        x.push_back(static_cast<double>(at));
        y.push_back(value);
    };
    for (const Bucket& b : buckets) {
        // One point is both extremes, as in a bucket of one frame or of equal values, and is put
        // once.
        if (b.lowAt == b.highAt) {
            put(b.lowAt, b.low);
        } else if (b.lowAt < b.highAt) {
            put(b.lowAt, b.low);
            put(b.highAt, b.high);
        } else {
            put(b.highAt, b.high);
            put(b.lowAt, b.low);
        }
    }
}

} // namespace recorder
