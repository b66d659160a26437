// Reply handling: any bytes that arrive as a reply go through the echo test of every
// order, the parameter and data decoders and their conversions, and any 140 words go
// through the parameter-file conversion. Buffers have their exact sizes, so that a read or
// write past them shows under AddressSanitizer.

#include "link/frame.h"
#include "params/conversions.h"
#include "tests/fuzz/fuzzcheck.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t orders[] = {link::ORD_SENDPARA,   link::ORD_SENDVEC,    link::ORD_GETPARA,
                               link::ORD_GETVEC,     link::ORD_GETDATA,    link::ORD_SAVEEEPROM,
                               link::ORD_GETVERSION, link::ORD_LOADEEPROM, link::ORD_GETPROFILE,
                               link::ORD_CALIBREF,   link::ORD_AUTOSEND,   link::ORD_CALIBPAGE,
                               link::ORD_CALIBWRITE, link::ORD_BAUDRATE,   99};

bool TableIsFinite(const params::SensorParameters& vars) {
    for (const auto& row : vars.cttDouble) {
        for (double cell : row) {
            if (!std::isfinite(cell)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reply exactly as long as it came, and as it lies in the 1024-byte receive buffer.
    const std::vector<uint8_t> reply(data, data + size);
    std::vector<uint8_t> rxBuf(1024, 0);
    std::copy_n(data, std::min<size_t>(size, rxBuf.size()), rxBuf.begin());

    std::vector<uint16_t> pp(params::anzpara);
    for (size_t i = 0; i < pp.size(); ++i) {
        pp[i] = static_cast<uint16_t>(0x0100 + i);
    }
    std::vector<uint16_t> table(1001);
    for (size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<uint16_t>(20 * i);
    }

    for (uint16_t order : orders) {
        std::vector<uint8_t> request(link::frameBytes);
        const bool built = link::FillTxBuf(request.data(), order, 3, 0x1700, 13, pp.data(), table);
        FUZZ_CHECK(built);
        const int echoWords = link::EchoWords(order, 13);
        const bool valid = link::IsValidEcho(reply.data(), reply.size(), request.data(), echoWords);
        if (valid) {
            FUZZ_CHECK(size == link::frameBytes && reply[0] == 0 && reply[1] == 0xAA);
            FUZZ_CHECK(std::memcmp(reply.data() + 2, request.data() + 2, 2 * echoWords - 2) == 0);
        }
        for (int words = -1; words <= 20; ++words) {
            link::IsValidEcho(reply.data(), reply.size(), request.data(), words);
        }
    }

    // Parameter upload: the reply into the block, then into the variables, with the
    // evaluation mode taken from the last input byte.
    params::SensorParameters vars;
    vars.evalmode = size > 0 ? data[size - 1] % 3 : 0;
    const params::SensorParameters before = vars;
    std::vector<uint16_t> block = pp;
    link::GetRxBufPara(rxBuf.data(), block.data());
    const params::ReplyKind kind = params::CopyPPtoVars(block.data(), vars);
    if (kind == params::ReplyKind::Parameters) {
        FUZZ_CHECK(vars.maxno <= params::anzVec);
    } else if (kind != params::ReplyKind::TeachRow) {
        FUZZ_CHECK(std::memcmp(&vars, &before, sizeof vars) == 0);
    }
    FUZZ_CHECK(TableIsFinite(vars));

    // Data reply.
    std::vector<uint16_t> databuf(link::anzframe);
    link::GetRxBufData(rxBuf.data(), databuf.data());
    params::MeasuredData measured;
    params::CopyDatatoVars(databuf.data(), measured);
    FUZZ_CHECK(measured.dataGfDouble >= 0.0 && measured.dataGfDouble <= 6553.5);

    // A parameter file's 140 words, big-endian from the input, zero where it ends; then
    // back to words, which must reproduce the table words in modes 0 and 1.
    std::vector<uint16_t> fileBlock(params::anzpara, 0);
    for (size_t i = 0; i < fileBlock.size() && 2 * i + 1 < size; ++i) {
        fileBlock[i] = static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
    }
    params::SensorParameters loaded;
    params::CopyFileParatoVars(fileBlock.data(), loaded);
    FUZZ_CHECK(loaded.maxno <= params::anzVec);
    std::vector<uint16_t> saved(params::anzpara, 0);
    params::CopyVarsToPP(loaded, saved.data());
    if (loaded.evalmode <= 1) {
        FUZZ_CHECK(std::equal(saved.begin() + 16, saved.end(), fileBlock.begin() + 16));
    }
    return 0;
}
