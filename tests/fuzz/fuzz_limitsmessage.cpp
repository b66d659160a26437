// The limits message a dashboard takes from the broker, and the run rules on what it
// sets: any bytes are read or refused with a reason, limits that are read write back to
// the same limits, and the rules judge a stream under them without a verdict outside the
// chosen rules.

#include "spc/limitsmessage.h"
#include "spc/ruleevaluator.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const spc::LimitsReading r = spc::ReadLimitsMessage(bytes);
    switch (r.kind) {
    case spc::LimitsReading::Kind::Cleared:
        FUZZ_CHECK(bytes.isEmpty());
        return 0;
    case spc::LimitsReading::Kind::Refused:
        FUZZ_CHECK(!r.reason.isEmpty());
        break;
    case spc::LimitsReading::Kind::Limits: {
        FUZZ_CHECK(spc::LimitsProblem(r.published.limits).isEmpty());
        const spc::LimitsReading again = spc::ReadLimitsMessage(spc::LimitsMessage(r.published));
        FUZZ_CHECK(again.kind == spc::LimitsReading::Kind::Limits);
        FUZZ_CHECK(again.published.limits == r.published.limits);
        FUZZ_CHECK(again.published.rules == r.published.rules);
        FUZZ_CHECK(again.published.time == r.published.time);
        break;
    }
    }
    // The bytes as a stream of parts, each within 4 sigma of the centre.
    const spc::ControlLimits limits = r.kind == spc::LimitsReading::Kind::Limits
                                          ? r.published.limits
                                          : spc::ControlLimits{100.0, 1.0, 20};
    const spc::RuleSet rules = size > 0 ? spc::RuleSet::FromBits(data[0]) : spc::RuleSet::All();
    spc::RuleEvaluator evaluator(limits, rules);
    for (size_t i = 0; i < size; ++i) {
        const double value = limits.centre + (data[i] - 128) / 32.0 * limits.sigma;
        const spc::PartVerdict v = evaluator.Add(value);
        FUZZ_CHECK(v.part == static_cast<std::int64_t>(i + 1));
        FUZZ_CHECK(v.broken.Minus(rules).Empty());
        for (int rule : v.broken.Numbers()) {
            FUZZ_CHECK(v.Finding(rule).rule == rule && v.Finding(rule).parts >= 1);
        }
    }
    return 0;
}
