#pragma once

// The sensor's tolerance band as the publisher reports it with its status: read from the
// sensor itself when the line opens, so that a plant's overview judges parts against the
// band the gloss monitor at the line uses.

#include "cli/framejson.h"

#include <optional>

namespace cli {

// Asks the sensor for its parameters (ORD_GETPARA) and teach-table row 0 (ORD_GETVEC),
// as the connection check uploads them, and gives the band of GF evaluation (none in
// NORM/INT evaluation). False when an exchange failed; the session then has the reason.
bool ReadGlossBand(std::optional<GlossBand>* band);

} // namespace cli
