#include "sim/framer.h"

#include "sim/protocol.h"

namespace sim {

namespace {

// A frame start: sync word and a known order code. With fewer than four bytes at hand
// the start is plausible as long as what is there matches.
enum class Start { No, Maybe, Yes };

Start CheckStart(const QByteArray& b) {
    const int n = int(b.size());
    if (n >= 1 && b[0] != char(SYNC >> 8))
        return Start::No;
    if (n >= 2 && b[1] != char(SYNC & 0xFF))
        return Start::No;
    if (n < 4)
        return Start::Maybe;
    return IsKnownOrder(GetWord(b, 1)) ? Start::Yes : Start::No;
}

} // namespace

FrameAssembler::Result FrameAssembler::Push(const QByteArray& bytes) {
    Result result;
    buffer_.append(bytes);
    QByteArray dropped;
    auto flushDropped = [&] {
        if (!dropped.isEmpty()) {
            result.dropped.append(dropped);
            dropped.clear();
        }
    };
    while (!buffer_.isEmpty()) {
        const Start s = CheckStart(buffer_);
        if (s == Start::No) {
            dropped.append(buffer_[0]);
            buffer_.remove(0, 1);
            continue;
        }
        if (s == Start::Maybe || buffer_.size() < FRAME_BYTES)
            break;
        flushDropped();
        result.frames.append(buffer_.left(FRAME_BYTES));
        buffer_.remove(0, FRAME_BYTES);
    }
    flushDropped();
    return result;
}

QByteArray FrameAssembler::Flush() {
    QByteArray partial = buffer_;
    buffer_.clear();
    return partial;
}

} // namespace sim
