#pragma once

inline namespace pelko {
namespace link {

// Asks the serial driver behind the open descriptor to hand over received bytes at once
// (Linux: the ASYNC_LOW_LATENCY flag through TIOCGSERIAL / TIOCSSERIAL). USB serial
// adapters otherwise collect bytes for up to 16 ms, which the live loop would pay on
// every frame. Returns whether the driver took it; drivers that know no such setting
// (pseudo-terminals, other systems) refuse, and that is fine.
bool RequestLowLatency(int fd);

} // namespace link
} // namespace pelko
