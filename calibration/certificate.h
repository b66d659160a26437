#pragma once

// The certificate of one calibration record: a PDF of one or two A4 pages with the
// record's content, its chart (the calibration curve with its grid points marked, or the
// power search against its target and acceptance window) and the warnings that apply.
// The program's HISTORY view and pelko-cli make it; drawing text needs a
// QGuiApplication (pelko-cli starts one on the offscreen platform for it).

#include "calibration/calibrecord.h"

#include <QByteArray>
#include <QString>

namespace calibration {

// The certificate's PDF.
QByteArray CertificatePdf(const CalibrationRecord& record);

// Writes the certificate to path, whole or not at all (a failed write leaves no half
// file and keeps what was there). False with the system's reason.
bool WriteCertificate(const CalibrationRecord& record, const QString& path, QString* reason);

// What the certificate warns of: the record's own warnings (RecordWarnings) and, for a
// table, a grid that no longer gives the checksum the record holds.
QStringList CertificateWarnings(const CalibrationRecord& record);

// A file name for the record's certificate: "Certificate-7_2026-01-04_14-03-07.pdf".
QString CertificateFileName(const CalibrationRecord& record);

} // namespace calibration
