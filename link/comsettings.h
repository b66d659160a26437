#pragma once

// ComSettings.cfg: the connection settings kept between runs, five text lines each ended
// by CR LF:
//   1 comprotocol, 2 comport, 3 baudrate index - decimal, no padding, no sign
//   4 server name or address, 5 TCP port number - the texts as typed
//
// Texts are stored one byte per character (Latin-1), so that the character limits of the
// lines are byte limits too; characters outside Latin-1 are written as '?'. Host names
// and port numbers are plain ASCII.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>

inline namespace pelko {
namespace link {

// The five settings with the values they have when no file says otherwise: RS-232, the
// first port, baud index 1 (19200), no server.
struct ComSettings {
    uint16_t comprotocol = 0;
    uint16_t comport = 1;
    uint16_t baudrate = 1;
    QString ipBuf;
    QString portNumStr;
};

// Characters a stored text keeps: the file lines and the address records are assembled in
// 100-byte buffers with a terminating zero.
constexpr int maxSettingsText = 99;

// Characters taken from each line on reading; the rest of a longer line is skipped.
constexpr int comSettingsLineLimits[5] = {100, 100, 100, 255, 31};

// The decimal value at the start of a text, read the way C's atoi reads: leading white
// space, an optional sign, then digits up to the first other character; no digits give
// 0. Values beyond the signed 32-bit range saturate.
int32_t DecimalValue(QByteArrayView text);
int32_t DecimalValue(const QString& text);

// A text as the settings files can hold it: up to the first NUL, CR or LF (which would
// end the line or record early) and at most maxSettingsText characters.
QString StorableText(const QString& text);

// The settings in the file contents. Lines end with LF, with or without a CR before it.
// Lines 1-3 are DecimalValue of the line, kept in 16 bits as the variables are ("-1"
// gives 65535, "abc" gives 0). Lines 4 and 5 are the texts up to their limit or first NUL.
// A line the file does not reach keeps its value from ComSettings{}: a truncated file
// reads what is there, an empty file gives RS-232, port 1, baud index 1 and empty texts.
ComSettings ParseComSettings(QByteArrayView bytes);

// The file contents for the settings: numbers in decimal, texts as StorableText, each
// line ended by CR LF.
QByteArray FormatComSettings(const ComSettings& settings);

// Reads the file at path. nullopt when it does not exist or cannot be read, so that the
// caller keeps its defaults. Only the first MiB is looked at, far more than five lines.
std::optional<ComSettings> ReadComSettingsFile(const QString& path);

// Writes the file atomically: either the whole new file is in place or the old one is
// untouched. False when it could not be written.
bool WriteComSettingsFile(const QString& path, const ComSettings& settings);

// --- Operations on the program-wide records --------------------------------------------

// Reads program::programPaths.conSettingsFileName into link::linkState (comprotocol, comport,
// baudrate, ipBuf, portNumStr). Without a readable file comprotocol = 0, comport = 1,
// baudrate = 1, the texts stay as they are, and the result is false.
bool LoadComSettings();

// Writes the five settings of link::linkState to program::programPaths.conSettingsFileName.
bool SaveComSettings();

} // namespace link
} // namespace pelko
