#pragma once

#include <QString>

namespace recorder {

// Starts the record file recFileName afresh with the header line. On failure the operator
// is told why ("ATTENTION!"); returns whether the header is in the file.
bool WriteFileHeader();
// The same for the file at path, which need not be the record file yet: a newly chosen
// file becomes the record file only once it has been started.
bool StartRecordFile(const QString& path);

// Appends one data line with the measured values now held and the PC's date and time to
// recFileName. A line that cannot be written is not in the file at all: the reason goes
// to recorderState.fileError, the operator is told which file failed and why, and false
// comes back, on which a recording ends.
bool ToFile();

} // namespace recorder
