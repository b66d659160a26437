// The simulator's framer: any bytes from the line, pushed whole or in pieces cut where the
// input says, give the same request frames, each 36 bytes with the sync word and a known
// order; every byte pushed is in a frame, among the dropped ones or still pending.

#include "sim/framer.h"
#include "sim/protocol.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

namespace {

struct FramerCut {
    QList<QByteArray> frames;
    qsizetype dropped = 0;
    qsizetype pending = 0;
};

FramerCut PushStream(const QByteArray& stream, qsizetype piece) {
    sim::FrameAssembler framer;
    FramerCut cut;
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        const sim::FrameAssembler::Result r = framer.Push(stream.mid(at, piece));
        for (const QByteArray& frame : r.frames) {
            FUZZ_CHECK(frame.size() == sim::FRAME_BYTES);
            FUZZ_CHECK(sim::GetWord(frame, 0) == sim::SYNC);
            FUZZ_CHECK(sim::IsKnownOrder(sim::GetWord(frame, 1)));
            cut.frames.append(frame);
        }
        for (const QByteArray& junk : r.dropped) {
            FUZZ_CHECK(!junk.isEmpty());
            cut.dropped += junk.size();
        }
    }
    cut.pending = framer.Pending();
    FUZZ_CHECK(cut.frames.size() * sim::FRAME_BYTES + cut.dropped + cut.pending == stream.size());
    FUZZ_CHECK(framer.Flush().size() == cut.pending && framer.Pending() == 0);
    return cut;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const qsizetype piece = 1 + data[0] % 40;
    const QByteArray stream(reinterpret_cast<const char*>(data + 1),
                            static_cast<qsizetype>(size - 1));
    const FramerCut whole = PushStream(stream, stream.isEmpty() ? 1 : stream.size());
    const FramerCut bytewise = PushStream(stream, 1);
    const FramerCut pieces = PushStream(stream, piece);
    FUZZ_CHECK(bytewise.frames == whole.frames && bytewise.pending == whole.pending);
    FUZZ_CHECK(pieces.frames == whole.frames && pieces.pending == whole.pending);
    return 0;
}
