#pragma once

#include <cstdint>
#include <type_traits>

inline namespace pelko {
namespace link {

// Asks the serial driver behind the open port to hand over received bytes at once
// (Linux: the ASYNC_LOW_LATENCY flag through TIOCGSERIAL / TIOCSSERIAL). USB serial
// adapters otherwise collect bytes for up to 16 ms, which the live loop would pay on
// every frame. Returns whether the driver took it; drivers that know no such setting
// (pseudo-terminals, other systems) refuse, and that is fine. On Windows the latency
// timer is a setting of the device in its driver's properties, not of an open port:
// nothing is asked there.
bool RequestLowLatency(intptr_t nativeHandle);

// The system's handle of an open port as a number: a descriptor here, a HANDLE on
// Windows.
template <class Handle> intptr_t NativeHandleValue(Handle handle) {
    if constexpr (std::is_pointer_v<Handle>) {
        return reinterpret_cast<intptr_t>(handle);
    } else {
        return static_cast<intptr_t>(handle);
    }
}

} // namespace link
} // namespace pelko
