#pragma once

// The bytes of a record file: a header line, then one line per recorded data frame, all
// ending in CR LF, columns separated by one tab. Pure: the caller supplies the clock and
// the values, and writes the lines (linewriter.h).
//
//   DATE\tTIME\tCH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP\t\r\n
//   10-04-2010\t14:03:07\t1200\t800\t400\t666\t600\t85.3\t0.0\t255\t31\r\n
//
// The header ends with a tab before the line end; the data lines do not.

#include "params/sensorparameters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace recorder {

// The header line, with its trailing tab and CR LF.
QByteArray RecordHeaderLine();

// The PC date as month-day-four-digit year, two digits each for month and day:
// "10-04-2010".
QString DateStr(const QDate& date);
// The PC time as 24-hour hours:minutes:seconds, two digits each: "14:03:07".
QString TimeStr(const QTime& time);

// One data line: date, time, CH_REF, CH_DIR, CH_DIF, NORM, INT as decimal integers, GF and
// PP as decimal fractions with one decimal (the sensor's tenths), VECTOR and TEMP as
// decimal integers; CR LF after TEMP.
QByteArray RecordDataLine(const QDateTime& now, const params::MeasuredData& values);

} // namespace recorder
