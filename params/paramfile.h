#pragma once

// Parameter files ("Parameter.ini" by default): the 140 words of the parameter block in
// block layout, one unsigned decimal word a line in a field 5 characters wide (right
// aligned), each line ended by CR LF. Lines 1-16 are the scalar parameters (power ..
// profilend), lines 17-140 the teach table row by row, four lines a row, packed for the
// evaluation mode of line 4. No header, no names, no checksum.
//
// The reader takes the numbers separated by white space, so files with other alignment or
// line ends read too. A file that is not a whole parameter set is refused as a whole, with
// the reason as text, so that loading it changes nothing.

#include "params/sensorparameters.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <cstdint>

namespace params {

using ParaBlock = std::array<uint16_t, anzpara>;

// What reading a parameter file gave: the 140 words, or why there are none.
struct ParaFileRead {
    bool ok = false;
    ParaBlock words{}; // all zero unless ok
    QString reason;    // empty when ok
};

// What writing a parameter file gave.
struct ParaFileWrite {
    bool ok = false;
    QString reason; // empty when ok
};

// The words of the file contents. Refused: a word that is not a plain decimal number
// (digits only, no sign), a number above 65535, and fewer than 140 numbers. Anything after
// the 140th number is not looked at. Reasons name the line of the fault.
ParaFileRead ParseParaFile(QByteArrayView bytes);

// The file contents for the first 140 words of a block: "%5u\r\n" each.
QByteArray FormatParaFile(const uint16_t* pp);

// Reads the file at path and parses it. Refused also when the file does not exist, is not
// a regular file or cannot be read. Only the first MiB is looked at, far more than 140
// lines.
ParaFileRead ReadParaFile(const QString& path);

// Writes the file whole or not at all: into a temporary file beside it, renamed over the
// old one only when every byte is written, so a failed save leaves any old file as it was.
ParaFileWrite WriteParaFile(const QString& path, const uint16_t* pp);

} // namespace params
