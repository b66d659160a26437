/*
 * Converts the calibration grid to and from its text file of 100 numbers. Saving formats the whole
 * grid in memory and hands it to WriteWholeFile; loading reads a bounded amount, parses it and
 * reports the outcome as a GridFileResult, which GridFileMessage words for the operator. Only the
 * number of values and their finiteness are tested here; the rules for anchors and ranges belong
 * to CalculateCalibrationTable.
 */
#include "calibration/gridfile.h"

#include "params/wholefile.h"

#include <QFile>
#include <QLocale>

#include <cmath>

namespace calibration {

namespace {

constexpr int fieldWidth = 10;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Plain C numbers: a point for the decimals, no grouping ("1,000" is not a number).
QLocale NumberLocale() {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    return locale;
}

} // namespace

QByteArray FormatGridFile(const Grid& grid) {
    QByteArray out;
    out.reserve(gridFileNumbers * (fieldWidth + 1));
    for (const auto& row : grid) {
        for (double cell : row) {
            // 2000.0 becomes "2000" behind six blanks. A number longer than the field is not cut,
            // so no digit is lost.
            out += QByteArray::number(cell, 'g', QLocale::FloatingPointShortest)
                       .rightJustified(fieldWidth, ' ');
            out += '\n';
        }
    }
    return out;
}

bool ParseGridFile(QByteArrayView text, Grid* grid) {
    // Filled aside and copied only after the 100th number, so a bad file cannot leave a
    // half-changed grid.
    Grid read{};
    int count = 0;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (count < gridFileNumbers) {
        while (i < size && IsBlank(text[i])) {
            ++i;
        }
        if (i == size) {
            return false;
        }
        // The word runs to the next blank and must convert as a whole: "12,5" fails rather than
        // reading as 12.
        const qsizetype start = i;
        while (i < size && !IsBlank(text[i])) {
            ++i;
        }
        bool ok = false;
        const double value =
            NumberLocale().toDouble(QString::fromLatin1(text.sliced(start, i - start)), &ok);
        // Text such as "inf" or "nan" may convert without an error, hence the second test.
        if (!ok || !std::isfinite(value)) {
            return false;
        }
        // Row by row, two to a row: the eighth number has count 7 and lands in read[3][1], row 4,
        // column 2.
        read[count / 2][count % 2] = value;
        ++count;
    }
    *grid = read;
    return true;
}

GridFileResult LoadGridFile(const QString& path, Grid* grid) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return GridFileResult::Unreadable;
    }
    const QByteArray text = file.read(gridFileReadLimit);
    // Tested before parsing, as read returns whatever it got; a disk error would otherwise be
    // reported as too few numbers.
    if (file.error() != QFileDevice::NoError) {
        return GridFileResult::Unreadable;
    }
    return ParseGridFile(text, grid) ? GridFileResult::Ok : GridFileResult::TooFewNumbers;
}

GridFileResult SaveGridFile(const QString& path, const Grid& grid, QString* reason) {
    return params::WriteWholeFile(path, FormatGridFile(grid), reason) ? GridFileResult::Ok
                                                                      : GridFileResult::NotWritten;
}

QString GridFileMessage(GridFileResult result, const QString& path, const QString& reason) {
    switch (result) {
    case GridFileResult::Ok:
        return {};
    case GridFileResult::Unreadable:
        return QStringLiteral("The calibration file can not be read: \n%1 \nThe grid was not "
                              "changed.")
            .arg(path);
    case GridFileResult::TooFewNumbers:
        return QStringLiteral("The calibration file does not hold 100 numbers: \n%1 \nThe grid "
                              "was not changed.")
            .arg(path);
    case GridFileResult::NotWritten:
        return QStringLiteral("The calibration file can not be written: \n%1 \n%2 \nA file of "
                              "that name is left as it was.")
            .arg(path, reason.isEmpty() ? QStringLiteral("unknown reason") : reason);
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace calibration
