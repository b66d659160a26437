/*
 * Saves a chart as a PNG picture or a CSV table. The picture path asks for a size, then for the
 * file, and draws only after both; the data path asks for the file alone. Each builds its bytes in
 * memory and hands them to SaveWholeFile, which writes them and reports a failed write. Cancelling
 * a dialog ends the save without a message.
 */
#include "panels/chartsave.h"

#include "params/wholefile.h"
#include "program/savedialog.h"
#include "ui/chartexport.h"
#include "ui/csvtable.h"
#include "ui/popups.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

namespace panels {

namespace {

constexpr int smallestSide = 100;
constexpr int largestSide = 10000;

QString SizeText(QSize size) {
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

} // namespace

std::optional<QSize> ParsePictureSize(const QString& text) {
    // At most six digits a side keeps toInt far from overflow. "20000 x 100" passes the pattern
    // and fails the range check below; "1000000 x 100" already fails here.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{1,6})\\s*[xX*,]\\s*(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
    if (size.width() < smallestSide || size.height() < smallestSide ||
        size.width() > largestSide || size.height() > largestSide) {
        return std::nullopt;
    }
    return size;
}

bool SaveWholeFile(const QString& path, const QByteArray& bytes, const QString& what) {
    QString reason;
    if (params::WriteWholeFile(path, bytes, &reason)) {
        return true;
    }
    ui::MessagePopup(QStringLiteral("ATTENTION!"), QStringLiteral("The %1 could not be saved to \n%2: \n%3")
                                                       .arg(what, QDir::toNativeSeparators(path), reason));
    return false;
}

void SaveChartPicture(int panel, int control, const QString& baseName) {
    const QSize shown = ui::ChartSize(panel, control);
    // The size on screen is the offered text, so confirming it unchanged asks for the picture as
    // shown.
    QString typed = SizeText(shown);
    if (ui::PromptPopup(QStringLiteral("PICTURE SIZE"),
                        QStringLiteral("Width x height of the picture in pixels \n(as shown: %1):")
                            .arg(SizeText(shown)),
                        &typed) != 1) {
        return;
    }
    const std::optional<QSize> size = ParsePictureSize(typed);
    if (!size) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"),
                         QStringLiteral("The size of a picture is WIDTH x HEIGHT in pixels, each "
                                        "%1 to %2 (for example 1920 x 1080).")
                             .arg(smallestSide)
                             .arg(largestSide));
        return;
    }
    QString path;
    if (!program::ChooseFileToSave(QStringLiteral("Save picture"), QStringLiteral("PNG pictures"),
                                   QStringLiteral("png"), program::StampedFileName(baseName, QStringLiteral("png")),
                                   &path)) {
        return;
    }
    QImage image;
    // An empty QSize stands for the size on screen. With a chart shown at 800 x 600, "800x600"
    // passes QSize() and "1920x1080" passes itself.
    ui::RenderChartImage(panel, control, *size == shown ? QSize() : *size, &image);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The null test comes first, so an image that was not drawn is never encoded. Either failure
    // returns before SaveWholeFile touches the chosen path.
    if (image.isNull() || !image.save(&buffer, "PNG")) {
        ui::MessagePopup(QStringLiteral("ATTENTION!"),
                         QStringLiteral("The picture of %1 could not be drawn.").arg(SizeText(*size)));
        return;
    }
    SaveWholeFile(path, bytes, QStringLiteral("picture"));
}

QByteArray ChartCsv(int panel, int control, const ChartColumns& columns) {
    ui::ChartValues values;
    ui::GetChartValues(panel, control, &values);
    QStringList header{columns.x};
    QList<QList<double>> data{values.x};
    // Each pass adds one name and one column, so header and data keep the same length. With two
    // names in columns.y and three traces, the third (c = 2) takes its name from the legend.
    for (qsizetype c = 0; c < values.columns.size(); ++c) {
        header << (c < columns.y.size() ? columns.y[c] : values.names.value(c));
        data << values.columns[c];
    }
    return ui::CsvTable(header, data);
}

void SaveChartData(int panel, int control, const QString& baseName, const ChartColumns& columns) {
    QString path;
    if (!program::ChooseFileToSave(QStringLiteral("Save data"), QStringLiteral("CSV tables"),
                                   QStringLiteral("csv"), program::StampedFileName(baseName, QStringLiteral("csv")),
                                   &path)) {
        return;
    }
    // The chart is read only after the dialog has closed, so the table holds the values shown
    // then, not those at the click.
    SaveWholeFile(path, ChartCsv(panel, control, columns), QStringLiteral("data"));
}

} // namespace panels
