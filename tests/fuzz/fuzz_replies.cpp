// Replies as the lines assemble them: one exchange (a data frame, the identification, the
// profile of the last piece or the parameter upload) over the serial or the TCP rules,
// each reply cut into pieces as the input says. A reply taken as complete is the first
// 36 bytes that came after its request; the identification shows the characters before
// its first zero byte; the profile and the parameters hold only values a reply can carry.

#include "link/transactions.h"
#include "tests/fuzz/fuzzline.h"

#include <cmath>
#include <cstring>

namespace {

// The reply taken is the first 36 bytes sent after the request.
void CheckReplyTaken(const fuzzline::FarEnd& far) {
    if (link::linkState.bytesToRead != 0) {
        return;
    }
    FUZZ_CHECK(far.sentSinceRequest.size() >= 36);
    FUZZ_CHECK(std::memcmp(link::frameBuffers.szReadBuf, far.sentSinceRequest.constData(), 36) ==
               0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NeedCoreApplication();
    fuzzline::Input input(data, size);
    const uint8_t choice = input.Byte();
    fuzzline::Opener opener(&input, false, 0);
    if (!fuzzline::OpenLine((choice & 0x80) != 0, 0.02)) {
        return 0;
    }
    fuzzline::FarEnd& far = *opener.far();
    switch (choice % 4) {
    case 0:
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
        CheckReplyTaken(far);
        break;
    case 1:
        if (link::AskIdentification()) {
            CheckReplyTaken(far);
            const QString text = link::IdentificationText(link::frameBuffers.szReadBuf);
            const qsizetype zero = link::transfer.version.indexOf('\0');
            FUZZ_CHECK(text.size() == (zero < 0 ? 36 : zero));
            FUZZ_CHECK(text == QString::fromLatin1(link::transfer.version.left(text.size())));
        }
        break;
    case 2:
        link::GetProfile();
        for (double point : link::transfer.profileBuf) {
            FUZZ_CHECK(std::isfinite(point) && point >= 0.0 && point <= 6553.5);
        }
        break;
    default:
        link::transfer.target = link::RAM;
        link::GetPara();
        FUZZ_CHECK(params::sensorParameters.maxno <= params::anzVec);
        for (const auto& row : params::sensorParameters.cttDouble) {
            for (double cell : row) {
                FUZZ_CHECK(std::isfinite(cell));
            }
        }
        break;
    }
    FUZZ_CHECK(link::transfer.poll == 0);
    link::CloseLink();
    return 0;
}
