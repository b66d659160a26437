/*
 * Checks that frames of 36 bytes are cut out of a byte stream correctly however the stream is
 * split on arrival. Streams pairs byte sequences with the frames and counts expected from them;
 * Feeding passes a sequence on in pieces, TakeAll empties the reader after each piece, and Expect
 * compares the outcome. The tests after that look at frames left waiting, at Reset and at a
 * consumer that does not keep up. Frames are told apart by a tag that each carries twice.
 */
#include "link/autosendreader.h"

#include "tests/codec/hexbytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using codectest::Hex;

namespace {

using Bytes = std::vector<uint8_t>;

// A data frame of automatic sending: header 00 AA, the tag in word 7 (NORM) and in
// word 17, words in between that hold no header pattern.
Bytes Frame(uint16_t tag, uint16_t word0 = 0x00AA) {
    Bytes f(36);
    for (int w = 0; w < 18; ++w) {
        // Word 3 becomes 03 03 and word 16 becomes 10 10, so the filler never forms 00 AA. The tag
        // sits in bytes 14/15 and 34/35; a frame pieced together from two would show two different
        // tags.
        const uint16_t v = w == 0                ? word0
                           : (w == 7 || w == 17) ? tag
                                                 : static_cast<uint16_t>(0x0101 * w);
        f[2 * w] = static_cast<uint8_t>(v >> 8);
        f[2 * w + 1] = static_cast<uint8_t>(v & 0xFF);
    }
    return f;
}

// A frame whose data holds the header pattern: NORM = 170 in word 5.
Bytes FrameHoldingHeader(uint16_t tag) {
    Bytes f = Frame(tag);
    // Bytes 10 and 11 are word 5. A search that starts inside the frame or in noise meets this
    // pair and may take it for a frame's start.
    f[10] = 0x00;
    f[11] = 0xAA;
    return f;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Head(Bytes a, size_t n) {
    a.resize(n);
    return a;
}

// The numbers account for each byte of the stream: its size is 36 * (tags + dropped) + skipped +
// pending. One frame and 20 bytes of the next make 36 * 1 + 20 = 56. A new case has to add up in
// the same way.
struct Stream {
    const char* name;
    Bytes bytes;
    std::vector<uint16_t> tags; // frames handed out, in order, by their tag
    // Counts bytes, while dropped counts whole frames: 36 bytes with a wrong word 0 and a header
    // right behind them are one dropped frame, but 37 bytes of noise are 37 skipped bytes.
    uint64_t skipped;
    uint64_t dropped;
    size_t pending; // bytes left at the end (an unfinished frame or a lone 00)
};

std::vector<Stream> Streams() {
    // In the last case the tag 0x0100 ends the frame with 00 and the noise begins with AA. That
    // pair lies across the frame's end and must not start a frame, so skipped is 1 for the 55 plus
    // 2 for AA 11. With a 00 before the header, 00 00 AA, just the first 00 may be given up.
    return {
        {"one frame", Frame(1), {1}, 0, 0, 0},
        {"three frames together", Frame(1) + Frame(2) + Frame(3), {1, 2, 3}, 0, 0, 0},
        {"noise before the first frame", Hex("12 34 AA 55 77") + Frame(1), {1}, 5, 0, 0},
        {"noise between frames, with a lone 00 and a lone AA",
         Frame(1) + Hex("00 12 AA 00 00") + Frame(2),
         {1, 2},
         5,
         0,
         0},
        {"a 00 right before the header", Frame(1) + Hex("00") + Frame(2), {1, 2}, 1, 0, 0},
        {"a frame whose word 0 is not 170",
         Frame(1) + Frame(9, 0x0055) + Frame(2),
         {1, 2},
         0,
         1,
         0},
        {"a bad frame first", Frame(9, 0x01AA) + Frame(1), {1}, 0, 1, 0},
        {"37 bytes of noise are noise, not a frame",
         Frame(1) + Bytes(37, 0x11) + Frame(2),
         {1, 2},
         37,
         0,
         0},
        {"an unfinished frame stays", Frame(1) + Head(Frame(2), 20), {1}, 0, 0, 20},
        {"a frame holding 00 AA in its data, in stride",
         Frame(1) + FrameHoldingHeader(2) + Frame(3),
         {1, 2, 3},
         0,
         0,
         0},
        {"after noise, a frame holding 00 AA is confirmed by the next",
         Hex("55") + FrameHoldingHeader(2) + Frame(3),
         {2, 3},
         1,
         0,
         0},
        {"noise with a header in it, before the first frame",
         Hex("12 00 AA 00") + Frame(1) + Frame(2),
         {1, 2},
         4,
         0,
         0},
        {"noise ending in 00 waits for the next byte", Frame(1) + Hex("33 00"), {1}, 1, 0, 1},
        {"after noise, a 00 AA across a frame's last byte and the next does not count",
         Hex("55") + Frame(0x0100) + Hex("AA 11") + Frame(3),
         {0x0100, 3},
         3,
         0,
         0},
    };
}

struct Result {
    std::vector<uint16_t> tags;
    uint64_t skipped = 0;
    uint64_t dropped = 0;
    size_t pending = 0;
};

void TakeAll(link::AutoSendReader& reader, std::vector<uint16_t>& tags) {
    uint8_t frame[36];
    // Runs until Next has no further frame to give, so what stays in the reader is an unfinished
    // rest.
    while (reader.Next(frame)) {
        EXPECT_EQ(frame[0], 0x00);
        EXPECT_EQ(frame[1], 0xAA);
        const uint16_t tag = static_cast<uint16_t>(frame[14] << 8 | frame[15]);
        EXPECT_EQ(tag, frame[34] << 8 | frame[35]) << "frame torn";
        tags.push_back(tag);
    }
}

// Feeds the stream in the pieces that start at the given cut positions, taking all
// frames after each piece as a loop would.
Result Feeding(const Bytes& bytes, const std::vector<size_t>& cuts) {
    // The cuts must ascend and stay within the stream, since to - from is unsigned. One cut at 20
    // gives the pieces 0 to 20 and 20 to the end; a cut at 0, at the end or equal to the one
    // before gives an empty piece, so Feed is tried with a length of 0 too.
    link::AutoSendReader reader;
    Result r;
    size_t from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const size_t to = i < cuts.size() ? cuts[i] : bytes.size();
        reader.Feed(bytes.data() + from, to - from);
        TakeAll(reader, r.tags);
        from = to;
    }
    r.skipped = reader.BytesSkipped();
    r.dropped = reader.FramesDropped();
    r.pending = reader.BytesPending();
    EXPECT_EQ(reader.FramesTaken(), r.tags.size());
    return r;
}

void Expect(const Stream& s, const Result& r, const std::string& how) {
    EXPECT_EQ(r.tags, s.tags) << s.name << ", " << how;
    EXPECT_EQ(r.skipped, s.skipped) << s.name << ", " << how;
    EXPECT_EQ(r.dropped, s.dropped) << s.name << ", " << how;
    EXPECT_EQ(r.pending, s.pending) << s.name << ", " << how;
}

TEST(AutoSendReader, SameFramesWhateverTheCut) {
    for (const Stream& s : Streams()) {
        Expect(s, Feeding(s.bytes, {}), "whole");
        for (size_t k = 0; k <= s.bytes.size(); ++k) {
            Expect(s, Feeding(s.bytes, {k}), "cut at " + std::to_string(k));
        }
        std::vector<size_t> bytewise;
        for (size_t k = 1; k < s.bytes.size(); ++k) {
            bytewise.push_back(k);
        }
        Expect(s, Feeding(s.bytes, bytewise), "byte by byte");
    }
}

TEST(AutoSendReader, EveryPairOfCutsInTwoFramesWithNoiseBetween) {
    // 36 + 4 + 36 + 36 = 112 bytes, so 113 cut positions and 113 * 114 / 2 = 6441 pairs with a <=
    // b. Two cuts inside one frame make it arrive in three pieces, and the noise holds a false
    // header.
    const Stream s{"", Frame(1) + Hex("12 00 AA 00") + Frame(2) + Frame(3), {1, 2, 3}, 4, 0, 0};
    for (size_t a = 0; a <= s.bytes.size(); ++a) {
        for (size_t b = a; b <= s.bytes.size(); ++b) {
            Expect(s, Feeding(s.bytes, {a, b}),
                   "cuts at " + std::to_string(a) + "," + std::to_string(b));
        }
    }
}

TEST(AutoSendReader, FramesWaitingCountsWholeFramesOnly) {
    link::AutoSendReader reader;
    // 75 bytes: two frames and three bytes that open a third, which must not count as waiting.
    const Bytes two = Frame(1) + Frame(2) + Hex("00 AA 01");
    reader.Feed(two.data(), two.size());
    EXPECT_EQ(reader.FramesWaiting(), 2u);
    uint8_t frame[36];
    ASSERT_TRUE(reader.Next(frame));
    EXPECT_EQ(reader.FramesWaiting(), 1u);
    ASSERT_TRUE(reader.Next(frame));
    EXPECT_EQ(reader.FramesWaiting(), 0u);
    EXPECT_FALSE(reader.Next(frame));
    reader.Reset();
    EXPECT_EQ(reader.BytesPending(), 0u);
    EXPECT_EQ(reader.FramesTaken(), 0u);
}

TEST(AutoSendReader, AConsumerFarBehindLosesTheOldestFramesCountedNotMemory) {
    link::AutoSendReader reader;
    // At most maxPendingBytes / 36 whole frames fit and none is taken during the loop, so at least
    // 100 have to be given up.
    const size_t total = link::AutoSendReader::maxPendingBytes / 36 + 100;
    for (size_t i = 0; i < total; ++i) {
        const Bytes f = Frame(static_cast<uint16_t>(i));
        reader.Feed(f.data(), f.size());
        ASSERT_LE(reader.BytesPending(), link::AutoSendReader::maxPendingBytes);
    }
    std::vector<uint16_t> tags;
    TakeAll(reader, tags);
    ASSERT_FALSE(tags.empty());
    // Frames lost and frames received add up to those sent; a frame lost without being counted
    // would show here.
    EXPECT_EQ(reader.FramesDropped() + tags.size(), total);
    EXPECT_EQ(tags.back(), static_cast<uint16_t>(total - 1));
    for (size_t i = 1; i < tags.size(); ++i) {
        // The difference is taken in 16 bits, so the step from tag 65535 to 0 is 1 as well. With
        // no gap and the newest frame last, the loss lies at the old end.
        ASSERT_EQ(static_cast<uint16_t>(tags[i] - tags[i - 1]), 1) << "out of order at " << i;
    }
}

} // namespace
