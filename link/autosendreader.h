#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline namespace pelko {
namespace link {

// Takes the byte stream of the sensor's automatic sending and hands out its 36-byte data
// frames whole and in order, however the line cut the stream into reads: a frame split
// over several reads is put together, several frames in one read are handed out one by
// one, and nothing that is a whole frame is lost.
//
// A frame starts with the reply header 00 AA (word 0 = ECHO_HEAD). At the stream's start
// and right behind a frame the next one is taken as it stands. Bytes that cannot start a frame are skipped up to
// the next header (resynchronisation), and counted; after such a gap a 00 AA that has
// another 00 AA inside its 36 bytes is only taken once the header of the frame after it
// confirms it. A block of exactly 36 bytes between a frame and the next header was a
// frame whose word 0 is not ECHO_HEAD: it is dropped and counted as a dropped frame.
//
// Pure: no line, no time. The reader holds at most maxPendingBytes; when a consumer falls
// that far behind, the oldest frames are dropped (and counted) rather than memory growing.
class AutoSendReader {
public:
    static constexpr size_t frameSize = 36;
    static constexpr size_t maxPendingBytes = 1 << 20;

    // Appends n received bytes.
    void Feed(const uint8_t* data, size_t n);
    // Copies the next whole frame into frame (36 bytes) and returns true; false when no
    // whole frame is waiting yet.
    bool Next(uint8_t* frame);
    // Whole frames that Next would hand out now without more bytes.
    size_t FramesWaiting();
    // Forgets what is pending and starts a new stream (counters too).
    void Reset();

    uint64_t BytesFed() const { return bytesFed; }
    uint64_t FramesTaken() const { return framesTaken; }
    uint64_t BytesSkipped() const { return bytesSkipped; }
    uint64_t FramesDropped() const { return framesDropped; }
    size_t BytesPending() const { return buffer.size() - pos; }

private:
    // Moves pos to the next header, counting what it passes; true when pos is at a header
    // with a whole frame behind it.
    bool Align();
    bool IsHeader(size_t at) const;
    void Skip(size_t n);
    void Compact();

    std::vector<uint8_t> buffer;
    size_t pos = 0;        // first byte not yet handed out or skipped
    size_t gapBytes = 0;   // bytes skipped since the last frame or header
    bool atBoundary = true; // pos is where a frame starts: the stream's start, or right
                            // behind a frame handed out (or dropped for room)
    uint64_t bytesFed = 0;
    uint64_t framesTaken = 0;
    uint64_t bytesSkipped = 0;
    uint64_t framesDropped = 0;
};

} // namespace link
} // namespace pelko
