// Calibration file reader: any file contents either fill the whole grid with finite
// numbers or leave it untouched, and what the saver makes of a grid reads back unchanged.

#include "calibration/gridfile.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const calibration::Grid before = calibration::DefaultGrid();
    calibration::Grid grid = before;
    if (!calibration::ParseGridFile(bytes, &grid)) {
        FUZZ_CHECK(grid == before);
        return 0;
    }
    for (const auto& row : grid) {
        for (double cell : row) {
            FUZZ_CHECK(std::isfinite(cell));
        }
    }
    calibration::Grid again{};
    FUZZ_CHECK(calibration::ParseGridFile(calibration::FormatGridFile(grid), &again));
    FUZZ_CHECK(again == grid);

    // Whatever the grid holds, the table is either refused or built within its bounds
    // (the sanitizer run catches a write outside it).
    static uint16_t table[calibration::biasEntries];
    calibration::CalculateCalibrationTable(grid, table);
    return 0;
}
