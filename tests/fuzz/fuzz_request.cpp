// Request building with any arguments: a request is either built within bytes 0-35 from
// the words it may read, or refused with word 0 cleared. The buffers have their exact
// sizes (36 bytes, 140 parameter words, 1001 table words), so that a read or write past
// them shows under AddressSanitizer.

#include "link/frame.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) {
        return 0;
    }
    auto word = [data](size_t w) {
        return static_cast<uint16_t>(data[2 * w] << 8 | data[2 * w + 1]);
    };
    const uint16_t order = word(0);
    const uint16_t index = word(1);
    const uint16_t address = word(2);
    const uint16_t count = word(3);
    const size_t tableSize = word(4) % 1002; // 1001 or shorter, down to none

    std::vector<uint16_t> pp(140);
    for (size_t i = 0; i < pp.size(); ++i) {
        pp[i] = static_cast<uint16_t>(i * 0x0101);
    }
    std::vector<uint16_t> table(tableSize);
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<uint16_t>(i);
    }
    std::vector<uint8_t> txBuf(link::frameBytes);
    for (size_t i = 0; i < txBuf.size(); ++i) {
        txBuf[i] = i + 10 < size ? data[10 + i] : 0x5A;
    }
    const std::vector<uint8_t> previous = txBuf;

    const bool built = link::FillTxBuf(txBuf.data(), order, index, address, count, pp.data(),
                                       std::span<const uint16_t>(table));
    if (!built) {
        FUZZ_CHECK(txBuf[0] == 0 && txBuf[1] == 0);
        FUZZ_CHECK(std::memcmp(txBuf.data() + 2, previous.data() + 2, 34) == 0);
        FUZZ_CHECK(order == link::ORD_SENDVEC || order == link::ORD_CALIBWRITE);
        return 0;
    }
    FUZZ_CHECK(link::DecodeWord(txBuf.data(), 0) == link::sync);
    FUZZ_CHECK(link::DecodeWord(txBuf.data(), 1) == order);
    if (order == link::ORD_CALIBWRITE) {
        FUZZ_CHECK(count <= link::maxCalibWords && size_t{index} + count <= tableSize);
        for (int j = 0; j < count; ++j) {
            FUZZ_CHECK(link::DecodeWord(txBuf.data(), 4 + j) == table[index + j]);
        }
    }

    // An echo of the request over its echo words is accepted.
    std::vector<uint8_t> echo = txBuf;
    echo[1] = 0xAA;
    const int echoWords = link::EchoWords(order, count);
    if (echoWords > 0) {
        FUZZ_CHECK(link::IsValidEcho(echo.data(), echo.size(), txBuf.data(), echoWords));
    }
    return 0;
}
