#pragma once

// The chart of a certificate, drawn with a painter onto any device (the PDF's page): for a
// table, the calibration curve (corrected GF over GF RAW) against the identity with the
// grid's points marked; for a reference calibration, the brighter channel of each step of
// the power search against the target and the acceptance window.

#include "calibration/calibrecord.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

namespace calibration {

// The curve a table record's grid gives: the corrected GF for raw GF 0.0 .. 2000.0 in
// steps of 0.1 (20001 values), and the checksum of the 1001 words it reduces to. nullopt
// when the grid gives no table.
struct RecordTable {
    std::vector<double> corrected;
    QString checksum;
};
std::optional<RecordTable> TableOfRecord(const CalibrationRecord& record);

void DrawCertificateChart(QPainter& painter, const QRectF& area, const CalibrationRecord& record);

} // namespace calibration
