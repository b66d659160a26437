#pragma once

// The tolerance band of GF evaluation, as the gloss monitor judges parts against it: the
// set-point and the tolerance of teach-table row 0. pelko-cli publishes it with the
// sensor's status, and the plant overview figures the sensor's values against it.

namespace cli {

struct GlossBand {
    double gf = 0.0;
    double tol = 0.0;
    bool operator==(const GlossBand&) const = default;
};

} // namespace cli
