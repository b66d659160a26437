#pragma once

// Saving a chart for the operator to take away: its picture as PNG (as shown, or at a
// size the operator asks for) and the values it shows as CSV with a header that names
// each column and its unit. Save dialogs with the date and time in the name they offer;
// each file written whole or not at all, a failure told with the system's reason.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace panels {

// The names of a chart's columns with their units: the X axis' and each trace's.
struct ChartColumns {
    QString x;
    QStringList y;
};

// The picture's size as the operator types it: "1920 x 1080" (or 1920x1080, 1920,1080),
// each side 100 to 10000 pixels.
std::optional<QSize> ParsePictureSize(const QString& text);

// Asks for the size (the size on screen offered) and the file, and saves the picture.
void SaveChartPicture(int panel, int control, const QString& baseName);
// Asks for the file and saves the values shown.
void SaveChartData(int panel, int control, const QString& baseName, const ChartColumns& columns);

// The values a chart shows as CSV under the column names given (the legend's names where
// fewer are given).
QByteArray ChartCsv(int panel, int control, const ChartColumns& columns);

// Writes bytes whole to path; on failure an "ATTENTION!" message names what, where and
// why, and false.
bool SaveWholeFile(const QString& path, const QByteArray& bytes, const QString& what);

} // namespace panels
