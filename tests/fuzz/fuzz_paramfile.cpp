// Parameter file reader: any file contents give either the 140 words with no reason or no
// words with a reason, and a set that was read writes and reads back unchanged.

#include "params/conversions.h"
#include "params/paramfile.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const params::ParaFileRead read = params::ParseParaFile(bytes);
    if (!read.ok) {
        FUZZ_CHECK(!read.reason.isEmpty());
        FUZZ_CHECK(read.words == params::ParaBlock{});
        return 0;
    }
    FUZZ_CHECK(read.reason.isEmpty());
    const params::ParaFileRead again = params::ParseParaFile(params::FormatParaFile(read.words.data()));
    FUZZ_CHECK(again.ok && again.words == read.words);

    // Whatever the file holds, the set it gives stays inside the teach table.
    params::SensorParameters vars;
    params::CopyFileParatoVars(read.words.data(), vars);
    FUZZ_CHECK(vars.maxno <= params::anzVec);
    return 0;
}
