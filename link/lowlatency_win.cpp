#include "link/lowlatency.h"

inline namespace pelko {
namespace link {

bool RequestLowLatency(intptr_t) {
    return false;
}

} // namespace link
} // namespace pelko
