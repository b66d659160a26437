#include "csvtable.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QString Number(double v) {
    // Twelve significant digits give back what the sensor's tenths and the calibration's
    // arithmetic hold, without the binary tail (0.1 stays "0.1").
    return std::isfinite(v) ? QString::number(v, 'g', 12) : QString();
}

} // namespace

QString CsvField(const QString& text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CsvTable(const QStringList& header, const QList<QList<double>>& columns) {
    QStringList fields;
    for (const QString& name : header) {
        fields << CsvField(name);
    }
    QByteArray text = fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    qsizetype rows = 0;
    for (const QList<double>& c : columns) {
        rows = std::max(rows, c.size());
    }
    for (qsizetype r = 0; r < rows; ++r) {
        QStringList row;
        for (const QList<double>& c : columns) {
            row << (r < c.size() ? Number(c[r]) : QString());
        }
        text += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return text;
}

QByteArray CsvPairs(const QString& nameHeader, const QString& valueHeader,
                    const QList<std::pair<QString, QString>>& pairs) {
    QByteArray text = (CsvField(nameHeader) + QLatin1Char(',') + CsvField(valueHeader)).toUtf8() + "\r\n";
    for (const auto& [name, value] : pairs) {
        text += (CsvField(name) + QLatin1Char(',') + CsvField(value)).toUtf8() + "\r\n";
    }
    return text;
}

} // namespace ui
