#pragma once

// The range notices of the parameter panel. They warn only: the values stay as entered and
// nothing stops the operator from sending or saving them.

#include "params/sensorparameters.h"

#include <cstdint>

namespace panels {

inline constexpr char noticeTitle[] = "INFO!";
inline constexpr char noticeMaxvec[] =
    " ATTENTION! \n \n MAXVEC-No. IS TOO HIGH \n DECREASE MAXVEC-No. OR SWITCH TO OUTMODE=BINARY";
inline constexpr char noticeAnalogRange[] =
    "Notice:  \n Analog output range must be higher than 10 units.";
inline constexpr char noticeProfileRange[] = " Notice:  \n The Profile range must be at least 25%.";

// OUTMODE BINARY: the five outputs carry the vector number in binary, so every row of the
// table can be put out; the direct modes have one output per vector.
constexpr uint16_t outmodeBinary = 1;

// More vectors than the direct output modes can put out.
constexpr bool MaxvecTooHigh(uint16_t maxno, uint16_t digitalout) {
    return maxno > params::anzOut && digitalout != outmodeBinary;
}

// An analog output range of fewer than 10 units (exactly 10 passes).
constexpr bool AnalogRangeTooSmall(uint16_t beg, uint16_t end) {
    return beg >= end || end - beg < 10;
}

// A profile range of less than 25 percent.
constexpr bool ProfileRangeTooSmall(uint16_t beg, uint16_t end) {
    return beg >= end || end - beg < 25;
}

// Each reads its controls into the parameter variables and shows its notice when the
// values fail.
void MaxvecCheck();
void AnalogRangeCheck();
void ProfileRangeCheck();

} // namespace panels
