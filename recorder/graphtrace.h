#pragma once

// The course of one recorded signal for the recorder graphs, held in bounded memory
// however long the recording runs.
//
// Up to maxBuckets frames every frame is kept: the trace is the signal's polyline, one
// point per frame at x = frame number. Beyond that, neighbouring frames share a bucket
// that keeps only its lowest and its highest point (with their frame numbers); whenever
// the buckets are full, pairs of them merge and each bucket covers twice as many frames.
// The polyline through those extremes, in frame order, is what the graph draws: with at
// least two buckets per pixel column it looks the same as the line through every frame
// (no peak is lost), while memory and the cost of a redraw stay the same after a thousand
// frames and after a million.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace recorder {

class GraphTrace {
public:
    static constexpr size_t maxBuckets = 2048;

    void Clear();
    // The next frame's value; its x is the number of frames added before it.
    void Add(double value);
    // Frames added since the last Clear.
    uint64_t Count() const { return count; }
    // Frames per bucket now (1 until maxBuckets frames have come).
    uint64_t Span() const { return span; }
    // The polyline to draw, in frame order: at most 2 x maxBuckets points.
    void Polyline(std::vector<double>& x, std::vector<double>& y) const;

private:
    struct Bucket {
        uint64_t lowAt, highAt;
        double low, high;
    };
    void MergePairs();

    std::vector<Bucket> buckets;
    uint64_t span = 1;
    uint64_t count = 0;
};

} // namespace recorder
