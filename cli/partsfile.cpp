/*
 * Turns a text into gloss values, oldest first, or into one reason why not. ReadParts splits it
 * into lines and picks the reader by the first line that isn't blank: the record reader takes one
 * column of each line, the plain reader each word. Both stop at the first bad value or at the
 * limit.
 */
#include "cli/partsfile.h"

#include <QList>

#include <cmath>

namespace cli {

namespace {

// The record file's header begins so; its GF is the eighth column.
constexpr char recordHeaderStart[] = "DATE\tTIME\t";
constexpr int recordGfColumn = 7;

bool ReadNumber(QByteArrayView word, double* value) {
    bool ok = false;
    *value = QByteArray(word.data(), word.size()).toDouble(&ok);
    return ok && std::isfinite(*value);
}

QString Shown(QByteArrayView word) {
    constexpr qsizetype longest = 40;
    const QString text = QString::fromUtf8(word.first(std::min(word.size(), longest)));
    return word.size() > longest ? text + QStringLiteral("...") : text;
}

// Parts read before the bad line are dropped with it, so a refusal carries no values.
PartsRead Refused(const QString& error) {
    PartsRead r;
    r.error = error;
    return r;
}

// lines[header] is the header; line numbers count from 1 at lines[0].
PartsRead RecordFileParts(const QList<QByteArray>& lines, qsizetype header) {
    PartsRead r;
    for (qsizetype i = header + 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> columns = line.split('\t');
        double gf = 0.0;
        // The size is checked first: a line of 7 columns ends at index 6 and is refused without
        // reading index 7.
        if (columns.size() <= recordGfColumn || !ReadNumber(columns[recordGfColumn], &gf)) {
            return Refused(
                QStringLiteral("line %1 is not a record file line with a GF").arg(i + 1));
        }
        // Checked before adding, so exactly partsMax parts still pass.
        if (static_cast<int>(r.parts.size()) == partsMax) {
            return Refused(QStringLiteral("more than %1 parts").arg(partsMax));
        }
        r.parts.push_back(gf);
    }
    return r;
}

PartsRead PlainParts(const QList<QByteArray>& lines) {
    PartsRead r;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArrayView line(lines[i]);
        if (const qsizetype comment = line.indexOf('#'); comment >= 0) {
            line = line.first(comment);
        }
        qsizetype at = 0;
        // "85.1,85.3 85.2 # x" is cut at index 15, then gives words at 0-4, 5-9 and 10-14.
        // Separators in a row count as one, so "85.1,,85.3" gives two values.
        while (at < line.size()) {
            const auto separator = [](char c) {
                return c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
            };
            while (at < line.size() && separator(line[at])) {
                ++at;
            }
            qsizetype end = at;
            while (end < line.size() && !separator(line[end])) {
                ++end;
            }
            // Only separators were left on the line.
            if (end == at) {
                break;
            }
            const QByteArrayView word = line.sliced(at, end - at);
            double value = 0.0;
            if (!ReadNumber(word, &value)) {
                return Refused(QStringLiteral("line %1: \"%2\" is not a gloss value")
                                   .arg(i + 1)
                                   .arg(Shown(word)));
            }
            if (static_cast<int>(r.parts.size()) == partsMax) {
                return Refused(QStringLiteral("more than %1 parts").arg(partsMax));
            }
            r.parts.push_back(value);
            at = end;
        }
    }
    return r;
}

} // namespace

PartsRead ReadParts(const QByteArray& text) {
    const QList<QByteArray> lines = text.split('\n');
    // Blank lines are stepped over, not removed, so messages still count from the top of the text.
    qsizetype first = 0;
    while (first < lines.size() && lines[first].trimmed().isEmpty()) {
        ++first;
    }
    PartsRead r = first < lines.size() && lines[first].startsWith(recordHeaderStart)
                      ? RecordFileParts(lines, first)
                      : PlainParts(lines);
    // Reached by a header without records, or by a text of blanks and comments alone.
    if (r.error.isEmpty() && r.parts.empty()) {
        r.error = QStringLiteral("no parts in it");
    }
    return r;
}

} // namespace cli
