#pragma once

// The calibration file ("CalibData.cfg" by default): the 100 cells of the grid as decimal
// numbers, one per line, each right-aligned in a field of 10 characters, row by row,
// column 1 before column 2. No header, no other content. Numbers are written in their
// shortest form that reads back to the same double, so a cell keeps every digit it had.

#include "calibration/calibtable.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace calibration {

constexpr int gridFileNumbers = 2 * gridRows;
// A grid file is about a kilobyte; nothing past this is read.
constexpr qsizetype gridFileReadLimit = 64 * 1024;

QByteArray FormatGridFile(const Grid& grid);

// The first 100 numbers of the text, separated by blanks or line ends, into *grid. False,
// with *grid untouched, when the text holds fewer than 100 finite numbers before anything
// that is not one. Whatever follows the 100th number is ignored.
bool ParseGridFile(QByteArrayView text, Grid* grid);

enum class GridFileResult { Ok, Unreadable, TooFewNumbers, NotWritten };

// Reads and parses a file; *grid changes only on Ok.
GridFileResult LoadGridFile(const QString& path, Grid* grid);

// Writes the whole file or, on failure, leaves any earlier file as it was; the system's
// reason in *reason then.
GridFileResult SaveGridFile(const QString& path, const Grid& grid, QString* reason = nullptr);

// The operator's message for a failed load or save of path (title "ATTENTION!"), with the
// system's reason of a failed save.
QString GridFileMessage(GridFileResult result, const QString& path,
                        const QString& reason = QString());

} // namespace calibration
