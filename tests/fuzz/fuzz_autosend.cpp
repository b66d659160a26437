// The stream of automatic sending: any bytes, fed whole, byte by byte and in pieces cut
// where the input says, give the same frames in the same order, each starting with the
// reply header; every byte fed is accounted for as a frame taken, a frame dropped, a byte
// skipped or a byte still pending.

#include "link/autosendreader.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using Frames = std::vector<std::vector<uint8_t>>;

// Feeds the stream in pieces of the given sizes (cycled), taking every whole frame after
// each piece as a consumer does, and checks the reader's bookkeeping on the way.
Frames ReadStream(const uint8_t* data, size_t size, const std::vector<size_t>& pieces) {
    link::AutoSendReader reader;
    Frames frames;
    size_t at = 0;
    for (size_t i = 0; at < size; ++i) {
        const size_t n = std::min(pieces[i % pieces.size()], size - at);
        reader.Feed(data + at, n);
        at += n;
        const size_t waiting = reader.FramesWaiting();
        size_t taken = 0;
        std::vector<uint8_t> frame(link::AutoSendReader::frameSize);
        while (reader.Next(frame.data())) {
            FUZZ_CHECK(frame[0] == 0x00 && frame[1] == 0xAA);
            frames.push_back(frame);
            ++taken;
        }
        FUZZ_CHECK(taken >= waiting);
        FUZZ_CHECK(reader.FramesWaiting() == 0);
        FUZZ_CHECK(reader.BytesPending() <= link::AutoSendReader::maxPendingBytes);
        FUZZ_CHECK(reader.BytesFed() == reader.FramesTaken() * 36 + reader.FramesDropped() * 36 +
                                            reader.BytesSkipped() + reader.BytesPending());
    }
    FUZZ_CHECK(reader.FramesTaken() == frames.size());
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte chooses the cut of the third reading; the rest is the stream.
    if (size == 0) {
        return 0;
    }
    const size_t step = 1 + data[0] % 53;
    ++data;
    --size;
    const Frames whole = ReadStream(data, size, {size == 0 ? 1 : size});
    const Frames bytewise = ReadStream(data, size, {1});
    const Frames cut = ReadStream(data, size, {step, 36 - step % 36, 2 * step + 1});
    FUZZ_CHECK(bytewise == whole);
    FUZZ_CHECK(cut == whole);
    return 0;
}
