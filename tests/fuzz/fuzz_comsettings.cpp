// ComSettings.cfg reader: any file contents give five settings, and what the writer makes
// of them reads back unchanged from the second round on.

#include "link/comsettings.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

namespace {

bool Same(const link::ComSettings& a, const link::ComSettings& b) {
    return a.comprotocol == b.comprotocol && a.comport == b.comport && a.baudrate == b.baudrate &&
           a.ipBuf == b.ipBuf && a.portNumStr == b.portNumStr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const link::ComSettings read = link::ParseComSettings(bytes);
    FUZZ_CHECK(read.ipBuf.size() <= link::comSettingsLineLimits[3]);
    FUZZ_CHECK(read.portNumStr.size() <= link::comSettingsLineLimits[4]);

    // The writer cuts texts to what a line holds; after that one cut nothing changes.
    const link::ComSettings once = link::ParseComSettings(link::FormatComSettings(read));
    const link::ComSettings twice = link::ParseComSettings(link::FormatComSettings(once));
    FUZZ_CHECK(Same(once, twice));
    FUZZ_CHECK(once.comprotocol == read.comprotocol && once.comport == read.comport &&
               once.baudrate == read.baudrate);
    // Compared with ==, which takes a null text and an empty one alike.
    FUZZ_CHECK(read.ipBuf.left(once.ipBuf.size()) == once.ipBuf);
    FUZZ_CHECK(read.portNumStr.left(once.portNumStr.size()) == once.portNumStr);

    link::DecimalValue(bytes);
    return 0;
}
