#pragma once

// The gloss monitor's figures as a short report to take away: the parts they describe and
// when those passed, n, mean, standard deviation, the share of bad parts and the band they
// were judged by, as a CSV table of names and values or as a PDF page with the trend.

#include "monitor/trendstatistics.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace monitor {

struct MonitorReport {
    QDateTime made;                 // when the report was saved
    QString identification;         // the sensor's identification text
    QString sensorId;               // SENSOR ID as typed on the interface panel
    int shown = 0;                  // parts the figures describe (the last TREND VALUES)
    uint64_t total = 0;             // parts since RESET
    QDateTime firstPart, lastPart;  // when the first and last of them arrived; null: none
    TrendLimits limits;
    TrendFigures figures;           // meaningful while shown > 0
};

// The report's lines: name (with its unit) and value, in the order a reader wants them.
QList<std::pair<QString, QString>> ReportRows(const MonitorReport& report);

QByteArray ReportCsv(const MonitorReport& report);

// A one-page PDF (A4 across): the rows and the trend's picture beneath them.
QByteArray ReportPdf(const MonitorReport& report, const QImage& trend);

// The report of the monitor as it stands now.
MonitorReport CurrentReport();

} // namespace monitor
