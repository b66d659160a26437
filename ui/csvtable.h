#pragma once

// A table of numbers as CSV text, for the data of a chart or a report a spreadsheet
// opens: a header line naming the columns, then one line a row, fields separated by
// commas, lines ended by CR LF. Numbers use a point and as many digits as they need;
// a missing value (NaN) is an empty field; a name with a comma or a quote is quoted.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ui {

// columns[c][r] is row r of column c; a column shorter than the longest leaves its
// fields empty.
QByteArray CsvTable(const QStringList& header, const QList<QList<double>>& columns);

// Name and value pairs, two columns under the header given.
QByteArray CsvPairs(const QString& nameHeader, const QString& valueHeader,
                    const QList<std::pair<QString, QString>>& pairs);

// One field: quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

} // namespace ui
