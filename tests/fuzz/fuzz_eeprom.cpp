// The simulator's EEPROM image on disk: any text is taken whole or refused whole with a
// reason, never half read, and an image taken is written back to the same words.

#include "sim/eepromfile.h"
#include "sim/memory.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

namespace {

bool SameMemory(const sim::SensorMemory& a, const sim::SensorMemory& b) {
    return a.para == b.para && a.teach == b.teach && a.calibPower == b.calibPower &&
           a.calibDir == b.calibDir && a.calibRef == b.calibRef && a.tableOther == b.tableOther &&
           a.tableFactory == b.tableFactory && a.baudIndex == b.baudIndex;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const sim::SensorMemory factory = sim::FactoryMemory();
    sim::SensorMemory memory = factory;
    const QString error = sim::DecodeEeprom(text, &memory);
    if (!error.isEmpty()) {
        FUZZ_CHECK(SameMemory(memory, factory)); // refused whole
        return 0;
    }
    const QByteArray written = sim::EncodeEeprom(memory);
    sim::SensorMemory again = factory;
    FUZZ_CHECK(sim::DecodeEeprom(written, &again).isEmpty());
    FUZZ_CHECK(SameMemory(again, memory));
    FUZZ_CHECK(sim::EncodeEeprom(again) == written);
    return 0;
}
