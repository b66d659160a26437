/*
 * On Linux, reads the driver's settings, adds the low-latency flag and writes them back, so the
 * other settings keep the values read; elsewhere reports false.
 */
#include "link/lowlatency.h"

#if defined(__linux__)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

inline namespace pelko {
namespace link {

bool RequestLowLatency(intptr_t nativeHandle) {
    const int fd = static_cast<int>(nativeHandle);
#if defined(__linux__)
    if (fd < 0) {
        return false;
    }
    serial_struct serial{};
    if (::ioctl(fd, TIOCGSERIAL, &serial) != 0) {
        return false;
    }
    // A flag already set counts as success without writing.
    if ((serial.flags & ASYNC_LOW_LATENCY) != 0) {
        return true;
    }
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(fd, TIOCSSERIAL, &serial) == 0;
#else
    (void)fd;
    return false;
#endif
}

} // namespace link
} // namespace pelko
