#pragma once

#include <cstdint>

namespace recorder {

// How long a fixed-count recording takes: interval x count seconds split into days, hours,
// minutes and seconds.
struct RecordTime {
    int32_t days = 0;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
};

// interval (s) x count as the signed 32-bit product the displays are filled from. The
// panel's limits (interval at most 32767) keep it in range.
int32_t RecordSeconds(uint16_t interval, uint16_t count);

// Days = total / 86400; hours, minutes and seconds from what remains, by integer division.
RecordTime SplitRecordTime(int32_t totalSeconds);

} // namespace recorder
