#include "recorder/recordtime.h"

namespace recorder {

int32_t RecordSeconds(uint16_t interval, uint16_t count) {
    // In 64 bits first: an interval beyond the panel's limit must not overflow here.
    const int64_t total = int64_t{interval} * int64_t{count};
    return total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
}

RecordTime SplitRecordTime(int32_t totalSeconds) {
    RecordTime t;
    t.days = totalSeconds / 86400;
    int32_t rest = totalSeconds % 86400;
    t.hours = rest / 3600;
    rest %= 3600;
    t.minutes = rest / 60;
    t.seconds = rest % 60;
    return t;
}

} // namespace recorder
