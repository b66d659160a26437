/*
 * Defines the program-wide records, resets them together and names the channels whose readings
 * have reached the converter limit.
 */
#include "sensorparameters.h"

#include <QStringList>

#include <utility>

namespace params {

SensorParameters sensorParameters;
MeasuredData measuredData;
WordBuffers wordBuffers;

void ResetParameterState() {
    sensorParameters = SensorParameters{};
    measuredData = MeasuredData{};
    wordBuffers = WordBuffers{};
}

QString ChannelsAtLimit(const MeasuredData& m) {
    QStringList names;
    for (const auto& [name, value] :
         {std::pair{"CH_REF", m.dataChRef}, std::pair{"CH_DIR", m.dataChDir},
          std::pair{"CH_DIF", m.dataChDif}}) {
        if (value >= channelLimit) {
            names << QString::fromLatin1(name);
        }
    }
    // ValueStateText recognises several channels by this comma. CH_REF 4095, CH_DIR 4094 and
    // CH_DIF 4095 give "CH_REF, CH_DIF".
    return names.join(QStringLiteral(", "));
}

} // namespace params
