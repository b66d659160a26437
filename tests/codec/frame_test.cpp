/*
 * Checks how request frames are built, how their echoes are accepted and how replies are decoded,
 * byte by byte against hex text. TxFixture supplies a patterned buffer and numbered source words;
 * FillTxBuf writes into that buffer, and comparing 64 bytes makes a stray write behind the 36-byte
 * frame visible. The echo tests turn a built request into a reply by changing its first word from
 * 0055 to 00AA. The last test uses the overloads that work on program-wide buffers and therefore
 * resets that state before and after.
 */
#include "link/frame.h"

#include "link/linkstate.h"
#include "params/sensorparameters.h"
#include "tests/codec/hexbytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

using codectest::Hex;
using codectest::ToHex;

namespace {

// A transmit buffer larger than a frame, pre-filled with a pattern no order writes, so
// that every byte a request leaves alone (inside and beyond the 36) can be checked.
struct TxFixture {
    // Starts as a copy of background, which stays untouched as the reference for bytes that must
    // not change.
    std::array<uint8_t, 64> buf{};
    std::array<uint8_t, 64> background{};
    std::array<uint16_t, 512> pp{};

    TxFixture() {
        // The values run from A0 to DF without repeating, so a byte that was moved is as visible
        // as one that was overwritten.
        for (size_t i = 0; i < background.size(); ++i) {
            background[i] = static_cast<uint8_t>(0xA0 + i);
        }
        buf = background;
        // Apart from the words replaced below, each word carries its own index: 1088 in a frame
        // can only come from pp[136], the start of teach row 30 (16 + 4 * 30).
        for (size_t i = 0; i < pp.size(); ++i) {
            pp[i] = static_cast<uint16_t>(0x1000 + i);
        }
        pp[0] = 0x1234;  // a word with a set top bit and one with all bits set go out
        pp[15] = 0xFFFF; // unchanged: no sign games
        // Teach rows of four words each follow the 16 parameter words, so these four are row 0.
        pp[16] = 1;
        pp[17] = 2;
        pp[18] = 3;
        pp[19] = 4;
    }

    // The defined bytes followed by the untouched rest of the background.
    std::string Expected(const std::string& definedHex) const {
        std::vector<uint8_t> expected = Hex(definedHex);
        // The length of the hex text decides where the background takes over: six defined bytes
        // leave positions 6 to 63 as they were.
        for (size_t i = expected.size(); i < background.size(); ++i) {
            expected.push_back(background[i]);
        }
        return ToHex(expected.data(), expected.size());
    }

    std::string Actual() const { return ToHex(buf.data(), buf.size()); }
};

// The identity calibration table in its reduced layout: 0, 4, .. 1996, then 2000, 2036,
// .. 20000.
std::array<uint16_t, 1001> IdentityTable() {
    std::array<uint16_t, 1001> table{};
    for (int p = 0; p < 500; ++p) {
        table[p] = static_cast<uint16_t>(4 * p);
    }
    // The last step is included, so entry 1000 becomes 2000 + 36 * 500 = 20000, which still fits
    // 16 bits.
    for (int p = 0; p <= 500; ++p) {
        table[500 + p] = static_cast<uint16_t>(2000 + 36 * p);
    }
    return table;
}

// The words pp[0] to pp[15] as the fixture fills them; with the sync word and the order they make
// the full 18 words. This must stay above requestCases, which joins it into its texts at start-up:
// objects in one source file are initialised in the order of their definition.
const std::string defaultWords =
    "1234 1001 1002 1003 1004 1005 1006 1007 1008 1009 100A 100B 100C 100D 100E FFFF";

// The length of defined and echoWords are independent: SENDVEC defines 7 words but has 6 echoed,
// GETPARA defines 18 and has none.
struct RequestCase {
    const char* name;
    uint16_t order;
    uint16_t index;
    uint16_t address;
    uint16_t count;
    std::string defined; // the bytes the request defines, from byte 0
    int echoWords;
};

const RequestCase requestCases[] = {
    {"SENDPARA", link::ORD_SENDPARA, 0, 0, 0, "0055 0001 " + defaultWords, 18},
    {"SENDVEC row 0", link::ORD_SENDVEC, 0, 0, 0, "0055 0002 0000 0001 0002 0003 0004", 6},
    {"SENDVEC row 30", link::ORD_SENDVEC, 30, 0, 0, "0055 0002 001E 1088 1089 108A 108B", 6},
    {"GETPARA", link::ORD_GETPARA, 0, 0, 0, "0055 0003 " + defaultWords, 0},
    {"GETVEC row 30", link::ORD_GETVEC, 30, 0, 0, "0055 0004 001E", 0},
    {"GETDATA", link::ORD_GETDATA, 0, 0, 0, "0055 0005 " + defaultWords, 0},
    {"SAVEEEPROM", link::ORD_SAVEEEPROM, 0, 0, 0, "0055 0006 " + defaultWords, 2},
    {"GETVERSION", link::ORD_GETVERSION, 0, 0, 0, "0055 0007 " + defaultWords, 0},
    {"LOADEEPROM", link::ORD_LOADEEPROM, 0, 0, 0, "0055 0008 " + defaultWords, 2},
    {"GETPROFILE block 9", link::ORD_GETPROFILE, 9, 0, 0, "0055 0009 0009", 0},
    {"CALIBREF", link::ORD_CALIBREF, 0, 0, 0, "0055 001E " + defaultWords, 5},
    {"AUTOSEND start", link::ORD_AUTOSEND, 1, 0, 0, "0055 0032 0001", 0},
    {"AUTOSEND stop", link::ORD_AUTOSEND, 0, 0, 0, "0055 0032 0000", 0},
    {"CALIBPAGE 5888, index ignored", link::ORD_CALIBPAGE, 3, 5888, 0, "0055 00B4 1700", 2},
    {"CALIBPAGE factory", link::ORD_CALIBPAGE, 0, 0x1B00, 0, "0055 00B4 1B00", 2},
    {"BAUDRATE 4", link::ORD_BAUDRATE, 4, 0, 0, "0055 00BE 0004", 3},
    // Arguments an order does not use never reach the frame.
    {"BAUDRATE, stray address and count", link::ORD_BAUDRATE, 4, 0x7777, 9, "0055 00BE 0004", 3},
    {"GETVEC, stray address", link::ORD_GETVEC, 2, 0x5555, 7, "0055 0004 0002", 0},
    {"unknown order 99", 99, 5, 6, 7, "0055 0063 " + defaultWords, 0},
};

TEST(FillTxBuf, BuildsEachOrderAndLeavesOtherBytesAlone) {
    for (const RequestCase& c : requestCases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, because a short request keeps whatever the one before left
        // behind it.
        TxFixture f;
        EXPECT_TRUE(
            link::FillTxBuf(f.buf.data(), c.order, c.index, c.address, c.count, f.pp.data(), {}));
        EXPECT_EQ(f.Actual(), f.Expected(c.defined));
        EXPECT_EQ(link::EchoWords(c.order, c.count), c.echoWords);
    }
}

TEST(FillTxBuf, TeachRowKeepsTheTailOfThePreviousRequest) {
    TxFixture f;
    ASSERT_TRUE(link::FillTxBuf(f.buf.data(), link::ORD_SENDPARA, 0, 0, 0, f.pp.data(), {}));
    // Must come second: it replaces just the first 14 bytes (sync word, order, row number and four
    // row words) of the full frame built above.
    ASSERT_TRUE(link::FillTxBuf(f.buf.data(), link::ORD_SENDVEC, 0, 0, 0, f.pp.data(), {}));
    // Bytes 14-35 still carry pp[5] .. pp[15] of the parameter request.
    EXPECT_EQ(ToHex(f.buf.data(), 36),
              ToHex(Hex("0055 0002 0000 0001 0002 0003 0004 1005 1006 1007 1008 1009 100A 100B "
                        "100C 100D 100E FFFF")
                        .data(),
                    36));
}

TEST(FillTxBuf, CalibrefCarriesPowerAndChannels) {
    TxFixture f;
    // In hex these are 02EF, 0EAB and 0C1C; pp[0] goes out as word 2, directly after the order.
    f.pp[0] = 751;
    f.pp[1] = 3755;
    f.pp[2] = 3100;
    ASSERT_TRUE(link::FillTxBuf(f.buf.data(), link::ORD_CALIBREF, 0, 0, 0, f.pp.data(), {}));
    EXPECT_EQ(ToHex(f.buf.data(), 10), "00 55 00 1E 02 EF 0E AB 0C 1C");
}

TEST(FillTxBuf, CalibwriteCarriesTableWords) {
    const std::array<uint16_t, 1001> table = IdentityTable();
    // The index picks the first table word, while the address goes out as given. In the last frame
    // 988 + 13 = 1001 ends exactly at the table's end, and entry 988 is 2000 + 36 * 488 = 19568,
    // or 4C70. Four words of header leave room for 14 table words in a frame of 18.
    struct Case {
        const char* name;
        uint16_t index, address, count;
        std::string defined;
    } cases[] = {
        {"first frame", 0, 5888, 13,
         "0055 00B6 1700 000D 0000 0004 0008 000C 0010 0014 0018 001C 0020 0024 0028 002C "
         "0030"},
        {"last frame, p = 76", 988, 6876, 13,
         "0055 00B6 1ADC 000D 4C70 4C94 4CB8 4CDC 4D00 4D24 4D48 4D6C 4D90 4DB4 4DD8 4DFC "
         "4E20"},
        {"14 words fill the frame", 987, 6875, 14,
         "0055 00B6 1ADB 000E 4C4C 4C70 4C94 4CB8 4CDC 4D00 4D24 4D48 4D6C 4D90 4DB4 4DD8 "
         "4DFC 4E20"},
        {"no words", 500, 0x1B00, 0, "0055 00B6 1B00 0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxFixture f;
        EXPECT_TRUE(link::FillTxBuf(f.buf.data(), link::ORD_CALIBWRITE, c.index, c.address, c.count,
                                    f.pp.data(), table));
        // With 13 table words the request defines 34 bytes, so bytes 34 and 35 must still show the
        // background.
        EXPECT_EQ(f.Actual(), f.Expected(c.defined));
    }
}

TEST(FillTxBuf, RefusesRequestsThatReachOutsideTheirData) {
    const std::array<uint16_t, 1001> table = IdentityTable();
    // Row 31 would still lie inside pp (words 140 to 143), so the limit is the number of rows, not
    // the array. 989 + 13 = 1002 is one more than the table holds. 65535 + 14 would wrap to 13 in
    // 16 bits and look valid, so the sum has to be checked in a wider type.
    struct Case {
        const char* name;
        uint16_t order, index, count;
        std::span<const uint16_t> calibWords;
    } cases[] = {
        {"teach row 31", link::ORD_SENDVEC, 31, 0, {}},
        {"teach row 65535", link::ORD_SENDVEC, 65535, 0, {}},
        {"15 calibration words", link::ORD_CALIBWRITE, 0, 15, table},
        {"words past the table end", link::ORD_CALIBWRITE, 989, 13, table},
        {"index near 65535", link::ORD_CALIBWRITE, 65535, 14, table},
        {"no table", link::ORD_CALIBWRITE, 0, 13, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxFixture f;
        EXPECT_FALSE(link::FillTxBuf(f.buf.data(), c.order, c.index, 0x1700, c.count, f.pp.data(),
                                     c.calibWords));
        // Word 0 loses the sync word; nothing else is written.
        std::array<uint8_t, 64> expected = f.background;
        expected[0] = 0;
        expected[1] = 0;
        EXPECT_EQ(f.Actual(), ToHex(expected.data(), expected.size()));

        // Whatever comes back, a refused request is never confirmed by an echo.
        std::array<uint8_t, 36> reply{};
        // The reply agrees with the refused buffer in every word after the first and has a valid
        // 00AA header, so the rejection has to come from the cleared sync word of the request.
        std::memcpy(reply.data(), f.buf.data(), reply.size());
        reply[1] = 0xAA;
        for (int words = 1; words <= 18; ++words) {
            EXPECT_FALSE(link::IsValidEcho(reply.data(), reply.size(), f.buf.data(), words));
        }
    }
}

TEST(EchoRule, ComparesTheHeaderAndTheEchoedWordsOnly) {
    // The echo count includes the header, at two bytes a word: 17 words cover bytes 0 to 33, so a
    // change in r[33] fails and one in r[34] passes. The length must be 36 even when just 2 words
    // are compared, and a count of 0 or 19 is refused.
    struct Case {
        const char* name;
        uint16_t order;
        int echoWords;
        size_t length;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*change)(uint8_t* reply);
        bool valid;
    } cases[] = {
        {"full echo of SENDPARA", link::ORD_SENDPARA, 18, 36, [](uint8_t*) {}, true},
        {"request sent back verbatim", link::ORD_SENDPARA, 18, 36, [](uint8_t* r) { r[1] = 0x55; },
         false},
        {"header high byte set", link::ORD_SENDPARA, 18, 36, [](uint8_t* r) { r[0] = 0x01; },
         false},
        {"last byte differs", link::ORD_SENDPARA, 18, 36, [](uint8_t* r) { r[35] ^= 1; }, false},
        {"last compared byte differs", link::ORD_SENDPARA, 17, 36, [](uint8_t* r) { r[33] ^= 1; },
         false},
        {"first uncompared byte differs", link::ORD_SENDPARA, 17, 36,
         [](uint8_t* r) { r[34] ^= 1; }, true},
        {"2 words ignore bytes 4-35", link::ORD_SAVEEEPROM, 2, 36,
         [](uint8_t* r) { std::memset(r + 4, 0xEE, 32); }, true},
        {"2 words, other order", link::ORD_SAVEEEPROM, 2, 36, [](uint8_t* r) { r[3] = 0x08; },
         false},
        {"teach row differs", link::ORD_SENDVEC, 6, 36, [](uint8_t* r) { r[11] ^= 0x80; }, false},
        {"35 bytes", link::ORD_SENDPARA, 2, 35, [](uint8_t*) {}, false},
        {"37 bytes", link::ORD_SENDPARA, 2, 37, [](uint8_t*) {}, false},
        {"nothing", link::ORD_SENDPARA, 2, 0, [](uint8_t*) {}, false},
        {"0 echo words", link::ORD_SENDPARA, 0, 36, [](uint8_t*) {}, false},
        {"19 echo words", link::ORD_SENDPARA, 19, 36, [](uint8_t*) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxFixture f;
        ASSERT_TRUE(link::FillTxBuf(f.buf.data(), c.order, 0, 0, 0, f.pp.data(), {}));
        // Larger than a frame so that the case with length 37 still names bytes inside the array.
        std::array<uint8_t, 64> reply{};
        std::memcpy(reply.data(), f.buf.data(), reply.size());
        // Set before the case's change runs, so that a case can spoil the header again.
        reply[0] = 0x00;
        reply[1] = 0xAA;
        c.change(reply.data());
        EXPECT_EQ(link::IsValidEcho(reply.data(), c.length, f.buf.data(), c.echoWords), c.valid);
    }
}

TEST(ReplyDecoding, WordsAreBigEndianAndUnsigned) {
    const std::vector<uint8_t> reply = Hex("00AA 0003 01F4 FFFE 8000 7FFF 0102 0000 0000 0000 "
                                           "0000 0000 0000 0000 0000 0000 0000 ABCD");
    std::array<uint16_t, 512> pp{};
    // A filler other than zero, so that a stray zero written behind word 17 would show.
    pp.fill(0x5A5A);
    link::GetRxBufPara(reply.data(), pp.data());
    EXPECT_EQ(pp[0], 0x00AA);
    EXPECT_EQ(pp[1], 3);
    EXPECT_EQ(pp[2], 500);
    // Read as a signed 16-bit word, FFFE would be -2.
    EXPECT_EQ(pp[3], 65534);
    EXPECT_EQ(pp[4], 0x8000);
    EXPECT_EQ(pp[5], 0x7FFF);
    // With the two bytes swapped this would be 0x0201.
    EXPECT_EQ(pp[6], 0x0102);
    EXPECT_EQ(pp[17], 0xABCD);
    EXPECT_EQ(pp[18], 0x5A5A) << "the reply covers words 0-17 only";

    // Holds exactly one frame of 18 words.
    std::array<uint16_t, 18> databuf{};
    link::GetRxBufData(reply.data(), databuf.data());
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(databuf[i], pp[i]) << "word " << i;
    }
}

// The operations without arguments read and write the program-wide buffers.
TEST(FrameRecords, OperationsUseTheProgramWideBuffers) {
    link::ResetLinkState();
    params::ResetParameterState();
    // The first word of teach row 2, pp[24]; it travels as word 3 of the frame.
    params::wordBuffers.pp[16 + 4 * 2] = 0x0A0B;
    ASSERT_TRUE(link::FillTxBuf(link::ORD_SENDVEC, 2, 0, 0));
    EXPECT_EQ(ToHex(link::frameBuffers.szWriteBuf, 8), "00 55 00 02 00 02 0A 0B");

    // Makes the request its own echo, so the six words compared below match once the header is
    // 00AA.
    std::memcpy(link::frameBuffers.szReadBuf, link::frameBuffers.szWriteBuf, 36);
    link::frameBuffers.szReadBuf[1] = 0xAA;
    EXPECT_TRUE(link::IsValidEcho(36, 6));
    // Overwrites pp[0] to pp[17] with the reply, which is why the row word turns up again in
    // pp[3].
    link::GetRxBufPara();
    EXPECT_EQ(params::wordBuffers.pp[0], link::ECHO_HEAD);
    EXPECT_EQ(params::wordBuffers.pp[3], 0x0A0B);
    link::GetRxBufData();
    // Word 2 of the reply is the row number.
    EXPECT_EQ(params::wordBuffers.databuf[2], 2);

    // The calibration table is handed in; without one the request is refused.
    EXPECT_FALSE(link::FillTxBuf(link::ORD_CALIBWRITE, 0, 5888, 13));
    const std::array<uint16_t, 1001> table = IdentityTable();
    // Entry 1 of the table is 4 and 5889 is 1701 in hex, hence the final words 1701 0001 0004.
    EXPECT_TRUE(link::FillTxBuf(link::ORD_CALIBWRITE, 1, 5889, 1, table));
    EXPECT_EQ(ToHex(link::frameBuffers.szWriteBuf, 10), "00 55 00 B6 17 01 00 01 00 04");
    // Leaves no frame or words behind for a test that runs later in the same process.
    link::ResetLinkState();
    params::ResetParameterState();
}

} // namespace
