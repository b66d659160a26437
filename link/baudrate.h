#pragma once

#include <cstdint>

inline namespace pelko {
namespace link {

// Baud rate of a baud-rate index: the index is what ComSettings.cfg, the baud-rate
// selector and ORD_BAUDRATE carry. Unknown indexes fall back to 19200, the rate of index 1,
// which is also the start value.
constexpr int32_t BaudFromIndex(int index) {
    switch (index) {
    case 0:
        return 9600;
    case 1:
        return 19200;
    case 2:
        return 38400;
    case 3:
        return 57600;
    case 4:
        return 115200;
    default:
        return 19200;
    }
}

} // namespace link
} // namespace pelko
