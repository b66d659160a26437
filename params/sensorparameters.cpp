/*
 * Defines the program-wide parameter, measurement and word-buffer records, and resets them by
 * assigning fresh default ones.
 */
#include "sensorparameters.h"

namespace params {

SensorParameters sensorParameters;
MeasuredData measuredData;
WordBuffers wordBuffers;

void ResetParameterState() {
    sensorParameters = SensorParameters{};
    measuredData = MeasuredData{};
    wordBuffers = WordBuffers{};
}

} // namespace params
