#pragma once

#include "sim/memory.h"

#include <QByteArray>
#include <QString>

// The EEPROM image on disk, so that what the sensor stored survives a restart.
//
// Text, one section a line: "pelko-sim-eeprom 1", then "para", "teach", "calib",
// "baud", "other", "factory" each followed by their decimal words. Written whole and
// atomically; a file that is damaged in any way is refused whole, never half read.
namespace sim {

QByteArray EncodeEeprom(const SensorMemory& memory);
// Returns an empty text on success, else why the text is not an EEPROM image.
QString DecodeEeprom(const QByteArray& text, SensorMemory* memory);

// Reads the image from a file. A missing file gives *exists = false and no error.
QString LoadEepromFile(const QString& path, SensorMemory* memory, bool* exists);
// Writes the image whole or not at all (the image stored before stays on failure).
// Returns an empty text on success.
QString SaveEepromFile(const QString& path, const SensorMemory& memory);

} // namespace sim
