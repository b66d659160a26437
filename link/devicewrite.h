#pragma once

#include <QIODevice>

#include <cstdint>
#include <functional>

inline namespace pelko {
namespace link {

// Writes n bytes to a serial port or socket and pushes them towards the operating system
// at once. When they cannot all leave at once, sleeps in the event loop until they have
// left, the device is gone (gone() holds) or timeoutMs have passed. Returns n or one of the
// WRITE_ codes of transport.h.
int WriteToDevice(QIODevice& device, const uint8_t* data, int n, int timeoutMs,
                  const std::function<bool()>& gone);

} // namespace link
} // namespace pelko
