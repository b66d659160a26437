/*
 * Turns parameter text into a block of words and back, and moves that text to and from disk.
 * Reading checks the path, loads a bounded number of bytes and passes them to the parser, which
 * fills a fresh result word by word; writing formats the block and hands the bytes to
 * WriteWholeFile. The global parameter records are not touched here: a failure comes back as ok
 * false with a reason, and the caller decides what becomes of the words.
 */
#include "params/paramfile.h"

#include "params/wholefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace params {

namespace {

constexpr qint64 maxParamFileBytes = 1 << 20;
constexpr int fieldWidth = 5;
constexpr int maxShownToken = 20; // characters of a bad number quoted in a reason

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A bad number as the operator can read it: cut short, unprintable bytes as '?'.
QString Shown(QByteArrayView token) {
    QString text;
    for (qsizetype i = 0; i < token.size() && i < maxShownToken; ++i) {
        const char c = token[i];
        text += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar(u'?');
    }
    if (token.size() > maxShownToken) {
        text += QStringLiteral("...");
    }
    return text;
}

// The value of a token of digits only, saturated just above the word range; -1 when the
// token holds anything else.
int32_t WordValue(QByteArrayView token) {
    // The cap applies at each digit, so the sum before it is at most 655369 and cannot overflow,
    // however long the token. "700000" runs 7, 70, 700, 7000, then 65536 twice, which the parser
    // refuses as above 65535.
    int32_t value = 0;
    for (const char c : token) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = std::min(value * 10 + (c - '0'), 65536);
    }
    return value;
}

} // namespace

ParaFileRead ParseParaFile(QByteArrayView bytes) {
    ParaFileRead result;
    int count = 0;
    int line = 1;
    qsizetype pos = 0;
    while (count < anzpara) {
        while (pos < bytes.size() && IsBlank(bytes[pos])) {
            // Only '\n' advances the number, so CR LF counts once. A token cannot contain one, so
            // line is still the token's own line when a reason names it.
            line += bytes[pos] == '\n';
            ++pos;
        }
        if (pos >= bytes.size()) {
            break;
        }
        const qsizetype start = pos;
        while (pos < bytes.size() && !IsBlank(bytes[pos])) {
            ++pos;
        }
        const QByteArrayView token = bytes.sliced(start, pos - start);
        const int32_t value = WordValue(token);
        if (value < 0 || value > 65535) {
            // Words stored from earlier tokens are cleared, so a refused file does not hand out
            // half a set.
            result.words.fill(0);
            result.reason = QStringLiteral("Line %1 holds \"%2\", which is not a whole number "
                                           "from 0 to 65535.")
                                .arg(line)
                                .arg(Shown(token));
            return result;
        }
        result.words[count++] = static_cast<uint16_t>(value);
    }
    if (count < anzpara) {
        result.words.fill(0);
        result.reason = QStringLiteral("The file holds %1 numbers; a parameter set has %2.")
                            .arg(count)
                            .arg(anzpara);
        return result;
    }
    result.ok = true;
    return result;
}

QByteArray FormatParaFile(const uint16_t* pp) {
    QByteArray bytes;
    bytes.reserve(anzpara * (fieldWidth + 2));
    for (int i = 0; i < anzpara; ++i) {
        bytes += QByteArray::number(pp[i]).rightJustified(fieldWidth, ' ') + "\r\n";
    }
    return bytes;
}

ParaFileRead ReadParaFile(const QString& path) {
    ParaFileRead result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.reason = QStringLiteral("The file \"%1\" does not exist.").arg(path);
        return result;
    }
    if (!info.isFile()) {
        result.reason = QStringLiteral("\"%1\" is not a file.").arg(path);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason =
            QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.read(maxParamFileBytes);
    // A failed read can also leave the array empty; without this check it would be reported as a
    // file holding 0 numbers.
    if (file.error() != QFileDevice::NoError) {
        result.reason =
            QStringLiteral("The file \"%1\" cannot be read: %2.").arg(path, file.errorString());
        return result;
    }
    return ParseParaFile(bytes);
}

ParaFileWrite WriteParaFile(const QString& path, const uint16_t* pp) {
    ParaFileWrite result;
    QString error;
    if (!WriteWholeFile(path, FormatParaFile(pp), &error)) {
        // Both texts go in with one arg call, so a "%2" inside the path is not mistaken for the
        // place of the error.
        result.reason = QStringLiteral("The file \"%1\" cannot be written: %2.").arg(path, error);
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace params
