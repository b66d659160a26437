// The simulator's fault rules as typed on its command line and control channel: any text
// is taken or refused with a reason, and a rule taken reads back the same from the text
// it is described by.

#include "sim/faults.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

namespace {

bool SameRule(const sim::FaultRule& a, const sim::FaultRule& b) {
    return a.kind == b.kind && a.order == b.order && a.row == b.row && a.every == b.every &&
           a.value == b.value && a.pieces == b.pieces && a.gapMs == b.gapMs;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    sim::FaultRule rule;
    const QString error = sim::ParseFaultRule(text, &rule);
    if (!error.isEmpty()) {
        return 0;
    }
    FUZZ_CHECK(rule.every >= 1);
    const QString described = sim::DescribeFaultRule(rule);
    sim::FaultRule again;
    FUZZ_CHECK(sim::ParseFaultRule(described, &again).isEmpty());
    FUZZ_CHECK(SameRule(rule, again));
    FUZZ_CHECK(sim::DescribeFaultRule(again) == described);

    QByteArray bytes;
    if (sim::ParseHex(text, &bytes)) {
        FUZZ_CHECK(bytes.size() * 2 <= text.size());
    }
    return 0;
}
