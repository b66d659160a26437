/*
 * Formats the record file's lines as bytes in memory and touches neither file nor clock. The
 * header comes from the labels table, while RecordDataLine appends its values one by one, so a
 * column added, removed or moved in one must be changed in the other too.
 */
#include "recorder/recordfile.h"

namespace recorder {

namespace {
constexpr const char* labels[] = {"DATE", "TIME", "CH_REF", "CH_DIR", "CH_DIF", "NORM",
                                  "INT",  "GF",   "PP",     "VECTOR", "TEMP"};

// The 'f' format rules out exponents and rounds to one digit: 85.34 gives "85.3" and 0 gives
// "0.0", with a point in every locale.
QByteArray Fraction(double value) {
    return QByteArray::number(value, 'f', 1);
}
} // namespace

QByteArray RecordHeaderLine() {
    QByteArray line;
    for (const char* label : labels) {
        line += label;
        line += '\t';
    }
    line += "\r\n";
    return line;
}

QString DateStr(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString TimeStr(const QTime& time) {
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QByteArray RecordDataLine(const QDateTime& now, const params::MeasuredData& m) {
    QByteArray line;
    line.reserve(100);
    line += DateStr(now.date()).toLatin1() + '\t';
    line += TimeStr(now.time()).toLatin1() + '\t';
    // The order in this list is the column order from CH_REF to INT.
    for (const uint16_t value : {m.dataChRef, m.dataChDir, m.dataChDif, m.dataNorm, m.dataInt}) {
        line += QByteArray::number(value) + '\t';
    }
    line += Fraction(m.dataGfDouble) + '\t';
    line += Fraction(m.dataPPDouble) + '\t';
    line += QByteArray::number(m.dataVec) + '\t';
    line += QByteArray::number(m.dataTemp);
    line += "\r\n";
    return line;
}

} // namespace recorder
