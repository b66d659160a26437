#pragma once

namespace panels {

// Tolerance band of the scope chart for one teach-table row: value a and tolerance b
// from the row's cells, as they stand on the panel.
struct Band {
    double upper = 0.0;
    double lower = 0.0;
};

// SOURCE 0 (NORM, columns 1-2): whole numbers (fraction dropped toward zero), 0..1000.
// SOURCE 1 (INT, columns 3-4): whole numbers, 0..4095.
// SOURCE 2 (GF, columns 1-2): doubles, lower end at least 0, no upper limit.
// Any other SOURCE (RAW) has no band: both ends 0.
Band ScopeBand(int source, const double row[4]);

} // namespace panels
