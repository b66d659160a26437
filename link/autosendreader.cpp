#include "link/autosendreader.h"

#include <cstring>

inline namespace pelko {
namespace link {

namespace {
constexpr uint8_t headHigh = 0x00; // ECHO_HEAD, big-endian
constexpr uint8_t headLow = 0xAA;
} // namespace

void AutoSendReader::Feed(const uint8_t* data, size_t n) {
    if (n == 0) {
        return;
    }
    bytesFed += n;
    Compact();
    buffer.insert(buffer.end(), data, data + n);
    // A consumer that has fallen this far behind loses the oldest frames, not memory.
    while (BytesPending() > maxPendingBytes) {
        if (Align()) {
            pos += frameSize;
            ++framesDropped;
            atBoundary = true;
        } else {
            Skip(BytesPending() - maxPendingBytes);
        }
    }
}

bool AutoSendReader::IsHeader(size_t at) const {
    return at + 1 < buffer.size() && buffer[at] == headHigh && buffer[at + 1] == headLow;
}

void AutoSendReader::Skip(size_t n) {
    pos += n;
    bytesSkipped += n;
    gapBytes += n;
    atBoundary = false;
}

bool AutoSendReader::Align() {
    const size_t end = buffer.size();
    for (;;) {
        size_t p = pos;
        while (p + 1 < end && !IsHeader(p)) {
            ++p;
        }
        // A last lone 00 may still become a header with the next read; any other last
        // byte cannot.
        if (p + 1 == end && buffer[p] != headHigh) {
            ++p;
        }
        if (p > pos) {
            Skip(p - pos);
        }
        if (!IsHeader(pos) || end - pos < frameSize) {
            return false;
        }
        if (atBoundary) {
            break; // right behind a frame: the next one starts here
        }
        // After noise a 00 AA may be noise too. A candidate is taken when no other header
        // starts inside it, or when the next frame's header follows it; otherwise the
        // bytes that decide are awaited, so the result does not depend on how reads fall.
        // Inside means both bytes inside: a 00 AA across the candidate's last byte and the
        // byte after it is not looked at, so that the choice rests on the candidate's own 36
        // bytes and not on whether the next byte has come with the same read.
        bool inner = false;
        for (size_t i = pos + 1; i + 1 < pos + frameSize && !inner; ++i) {
            inner = IsHeader(i);
        }
        if (!inner) {
            break;
        }
        if (end - pos < frameSize + 2) {
            return false;
        }
        if (IsHeader(pos + frameSize)) {
            break;
        }
        Skip(1);
    }
    if (gapBytes > 0) {
        // The gap ends here. Exactly one frame's length from a boundary: a frame whose
        // word 0 was not the header, which counts as a dropped frame, not as noise.
        if (gapBytes == frameSize) {
            bytesSkipped -= frameSize;
            ++framesDropped;
        }
        gapBytes = 0;
    }
    return true;
}

bool AutoSendReader::Next(uint8_t* frame) {
    if (!Align()) {
        return false;
    }
    std::memcpy(frame, buffer.data() + pos, frameSize);
    pos += frameSize;
    ++framesTaken;
    atBoundary = true;
    return true;
}

size_t AutoSendReader::FramesWaiting() {
    if (!Align()) {
        return 0;
    }
    // Frames behind the first are counted as they stand; a gap among them is found when
    // Next reaches it.
    size_t count = 1;
    for (size_t p = pos + frameSize; p + frameSize <= buffer.size(); p += frameSize) {
        if (buffer[p] != headHigh || buffer[p + 1] != headLow) {
            break;
        }
        ++count;
    }
    return count;
}

void AutoSendReader::Reset() {
    *this = AutoSendReader{};
}

void AutoSendReader::Compact() {
    // Handed-out bytes are dropped from the front once they outweigh what is pending, so
    // each byte is moved at most a few times.
    if (pos > 0 && pos >= buffer.size() - pos) {
        buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pos));
        pos = 0;
    }
}

} // namespace link
} // namespace pelko
