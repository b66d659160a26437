/*
 * Converts the connection settings between the five-line file, a ComSettings value and linkState.
 * Loading runs from the file's bytes through NextLine, which hands out one line at a time, to
 * DecimalValue for the three numbers and TextOfLine for the two texts; saving runs the other way
 * through FormatComSettings. Parsing has no failure result: a short or odd file still yields
 * settings, and only an unreadable one is reported. The line order is written out in both
 * ParseComSettings and FormatComSettings and must stay the same in the two.
 */
#include "link/comsettings.h"
#include "params/smallfile.h"

#include "program/programpaths.h"
#include "link/linkstate.h"
#include "params/wholefile.h"

#include <QFile>

#include <algorithm>
#include <limits>

inline namespace pelko {
namespace link {

namespace {

constexpr qint64 maxSettingsFileBytes = 1 << 20;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Splits off the next line at pos: up to LF (consumed), without a CR before the LF, cut
// at limit characters. Returns false when pos is at the end of the bytes.
bool NextLine(QByteArrayView bytes, qsizetype& pos, qsizetype limit, QByteArrayView& line) {
    if (pos >= bytes.size()) {
        return false;
    }
    qsizetype end = bytes.indexOf('\n', pos);
    // The next start is fixed before the line is shortened, so a dropped CR or a cut tail is never
    // read as a new line. For "abc\r\nX" from 0, the LF is at 4, next is 5 and the line is "abc".
    const qsizetype next = end < 0 ? bytes.size() : end + 1;
    if (end < 0) {
        end = bytes.size();
    }
    // Comparing with pos keeps an empty line from looking at the byte before it. A CR that ends
    // the last line without an LF is dropped too.
    if (end > pos && bytes[end - 1] == '\r') {
        --end;
    }
    line = bytes.sliced(pos, std::min(end - pos, limit));
    pos = next;
    return true;
}

QString TextOfLine(QByteArrayView line) {
    const qsizetype nul = line.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? line : line.first(nul));
}

} // namespace

int32_t DecimalValue(QByteArrayView text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate in 64 bits and stop growing past the 32-bit range.
    int64_t value = 0;
    // One more than the largest int32_t, so that "-2147483648" is held exactly before the sign is
    // applied; the clamp at the end brings a positive 2147483648 down to 2147483647. Capping at
    // every digit also keeps value * 10 far inside 64 bits, however many digits follow.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = std::min(value * 10 + (text[i] - '0'), limit);
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

int32_t DecimalValue(const QString& text) {
    // The temporary Latin-1 bytes live until the call returns, so the view stays valid throughout.
    return DecimalValue(QByteArrayView(text.toLatin1()));
}

QString StorableText(const QString& text) {
    qsizetype end = text.size();
    // The earliest of the three characters wins, whatever order they are searched in: in
    // "ab\ncd\r" the CR sets end to 5, then the LF lowers it to 2.
    for (QChar stop : {QChar(u'\0'), QChar(u'\r'), QChar(u'\n')}) {
        const qsizetype at = text.indexOf(stop);
        if (at >= 0 && at < end) {
            end = at;
        }
    }
    return text.first(std::min<qsizetype>(end, maxSettingsText));
}

ComSettings ParseComSettings(QByteArrayView bytes) {
    ComSettings settings;
    // In file order, since the index also picks the line's limit.
    uint16_t* numbers[3] = {&settings.comprotocol, &settings.comport, &settings.baudrate};
    qsizetype pos = 0;
    QByteArrayView line;
    for (int i = 0; i < 3; ++i) {
        // An empty line is not a missing one: it is still handed out and reads as 0, so a blank
        // second line gives comport 0, not the default 1.
        if (!NextLine(bytes, pos, comSettingsLineLimits[i], line)) {
            return settings;
        }
        // The variables are 16 bits wide; a negative or large number keeps its low bits.
        *numbers[i] = static_cast<uint16_t>(DecimalValue(line));
    }
    if (!NextLine(bytes, pos, comSettingsLineLimits[3], line)) {
        return settings;
    }
    settings.ipBuf = TextOfLine(line);
    if (!NextLine(bytes, pos, comSettingsLineLimits[4], line)) {
        return settings;
    }
    settings.portNumStr = TextOfLine(line);
    return settings;
}

QByteArray FormatComSettings(const ComSettings& settings) {
    QByteArray bytes;
    for (uint16_t number : {settings.comprotocol, settings.comport, settings.baudrate}) {
        bytes += QByteArray::number(number) + "\r\n";
    }
    // Cutting at a line break keeps the port number on line five, where ParseComSettings looks for
    // it.
    bytes += StorableText(settings.ipBuf).toLatin1() + "\r\n";
    bytes += StorableText(settings.portNumStr).toLatin1() + "\r\n";
    return bytes;
}

std::optional<ComSettings> ReadComSettingsFile(const QString& path) {
    const params::SmallFile file = params::ReadSmallFile(path, maxSettingsFileBytes);
    if (!file.ok) {
        return std::nullopt; // missing, or a FIFO or a device that would hold the start
    }
    return ParseComSettings(file.bytes);
}

bool WriteComSettingsFile(const QString& path, const ComSettings& settings) {
    // Like every file of the settings directory, for its owner only.
    return params::WriteWholeFile(path, FormatComSettings(settings), nullptr,
                                  params::FileAccess::OwnerOnly);
}

bool LoadComSettings() {
    const std::optional<ComSettings> read =
        ReadComSettingsFile(program::programPaths.conSettingsFileName);
    if (!read) {
        const ComSettings defaults;
        linkState.comprotocol = defaults.comprotocol;
        linkState.comport = defaults.comport;
        linkState.baudrate = defaults.baudrate;
        return false;
    }
    // A file that ends early takes this path as well: "1\r\n" sets comprotocol to 1, comport and
    // baudrate to their default 1, and empties both texts.
    linkState.comprotocol = read->comprotocol;
    linkState.comport = read->comport;
    linkState.baudrate = read->baudrate;
    linkState.ipBuf = read->ipBuf;
    linkState.portNumStr = read->portNumStr;
    return true;
}

// Works on a copy, so a text that is shortened for the file stays whole in linkState.
bool SaveComSettings() {
    ComSettings settings;
    settings.comprotocol = linkState.comprotocol;
    settings.comport = linkState.comport;
    settings.baudrate = linkState.baudrate;
    settings.ipBuf = linkState.ipBuf;
    settings.portNumStr = linkState.portNumStr;
    return WriteComSettingsFile(program::programPaths.conSettingsFileName, settings);
}

} // namespace link
} // namespace pelko
