#include "params/inifile.h"
#include "params/smallfile.h"

#include "params/wholefile.h"

#include <QFile>

#include <algorithm>
#include <iterator>

namespace params {

namespace {

// One line as QSettings reads the file: a newline inside quotes or after a backslash
// continues it, and a ';' outside quotes starts a comment to the end of the line.
struct IniLine {
    QByteArray text; // as in the file, its line end included
    enum Kind { Other, Section, Key } kind = Other;
    QByteArray name; // the group of a section line, the key of a key line
};

// The line end that ends a line at text[i], or an empty one at the end of the text.
qsizetype LineEndLength(const QByteArray& text, qsizetype i) {
    if (i >= text.size()) {
        return 0;
    }
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        return 2;
    }
    return (text[i] == '\n' || text[i] == '\r') ? 1 : 0;
}

// The line end a backslash at text[i - 1] escapes: QSettings takes "\n\r" there as one,
// as well as "\r\n".
qsizetype EscapedLineEndLength(const QByteArray& text, qsizetype i) {
    if (i + 1 < text.size() && text[i] == '\n' && text[i + 1] == '\r') {
        return 2;
    }
    return LineEndLength(text, i);
}

// How the text ends as QSettings reads it: inside quotes (read on to the end of the file),
// or with a backslash that escapes nothing yet (it would take the next line end and join
// the line after it).
struct TextEnd {
    bool openQuote = false;
    bool danglingEscape = false; // a backslash with nothing after it
    bool continued = false;      // a backslash and the text's last line end
};

QList<IniLine> SplitLines(const QByteArray& text, TextEnd* end) {
    QList<IniLine> lines;
    qsizetype i = 0;
    *end = {};
    while (i < text.size()) {
        const qsizetype start = i;
        bool inQuotes = false;
        while (i < text.size() && (inQuotes || LineEndLength(text, i) == 0)) {
            const char c = text[i++];
            if (c == '\\' && i < text.size()) {
                const qsizetype lineEnd = EscapedLineEndLength(text, i);
                i += std::max<qsizetype>(1, lineEnd); // escaped, a line end too
                end->continued = lineEnd > 0 && i == text.size();
            } else if (c == '\\') {
                end->danglingEscape = true;
            } else if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == ';' && !inQuotes) {
                while (i < text.size() && LineEndLength(text, i) == 0) {
                    ++i;
                }
            }
        }
        end->openQuote = inQuotes;
        i += LineEndLength(text, i);
        IniLine line;
        line.text = text.sliced(start, i - start);
        const QByteArray content = line.text.trimmed();
        const qsizetype equals = content.indexOf('=');
        // QSettings passes over blanks and tabs only before a group's '['.
        qsizetype first = 0;
        while (first < line.text.size() && (line.text[first] == ' ' || line.text[first] == '\t')) {
            ++first;
        }
        if (line.text.mid(first).startsWith('[')) {
            // As QSettings takes it: up to the first ']', or to the line's end without one.
            line.kind = IniLine::Section;
            const qsizetype close = content.indexOf(']');
            line.name = content.sliced(1, (close < 0 ? content.size() : close) - 1).trimmed();
        } else if (equals > 0 && !content.startsWith(';') && !content.startsWith('#')) {
            line.kind = IniLine::Key;
            line.name = content.first(equals).trimmed();
        }
        lines.append(line);
    }
    return lines;
}

// The value in quotes with the escapes QSettings reads: a comma, a ';' or blanks around
// it stay part of the text, and a leading '@' (QSettings' mark of a typed value) is
// doubled.
QByteArray ValueText(const QString& value) {
    static constexpr char letters[][2] = {{'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'},
                                          {'\r', 'r'}, {'\t', 't'}, {'\v', 'v'}};
    QByteArray out = "\"";
    if (value.startsWith(QLatin1Char('@'))) {
        out += '@';
    }
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone surrogate, which UTF-8 cannot carry and QSettings makes of an octal or hex
        // escape such as "\\155555", goes as its hex escape, so that it reads back the same.
        const QChar unit = value[i];
        const bool pair =
            unit.isHighSurrogate() && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        if (unit.isSurrogate() && !pair) {
            out += "\\x" + QByteArray::number(unit.unicode(), 16) + "\"\"";
            continue;
        }
        const QByteArray bytes = QStringView(value).sliced(i, pair ? 2 : 1).toUtf8();
        i += pair ? 1 : 0;
        for (const char c : bytes) {
            const auto letter = std::find_if(std::begin(letters), std::end(letters),
                                             [c](const char* entry) { return entry[0] == c; });
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (letter != std::end(letters)) {
                out += '\\';
                out += (*letter)[1];
            } else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                // A hex escape takes every hex digit that follows: closing the quote and
                // opening it again ends it.
                out += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16) + "\"\"";
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

QByteArray KeyLine(const QByteArray& key, const QString& value, const QByteArray& lineEnd) {
    return key + '=' + ValueText(value) + lineEnd;
}

QByteArray LineEnd(const QByteArray& text) {
    if (text.endsWith("\r\n")) {
        return "\r\n";
    }
    return text.endsWith('\n') || text.endsWith('\r') ? text.last(1) : QByteArray("\n");
}

void Apply(QList<IniLine>& lines, const IniChange& change) {
    const QByteArray group = change.group.toUtf8();
    const QByteArray key = change.key.toUtf8();
    const bool wholeGroup = change.key.isEmpty();
    bool inGroup = false;
    bool set = false;
    qsizetype after = -1; // the group's last key line, or its header: a new key goes after it
    for (qsizetype i = 0; i < lines.size();) {
        IniLine& line = lines[i];
        if (line.kind == IniLine::Section) {
            inGroup = line.name == group;
            if (inGroup && wholeGroup && change.remove) {
                lines.removeAt(i);
                continue;
            }
            after = inGroup ? i : after;
        } else if (inGroup && wholeGroup && change.remove) {
            lines.removeAt(i);
            continue;
        } else if (inGroup && line.kind == IniLine::Key && line.name == key) {
            if (change.remove || set) {
                lines.removeAt(i); // QSettings would read the last one; only one stays
                continue;
            }
            line.text = KeyLine(key, change.value, LineEnd(line.text));
            set = true;
            after = i;
        } else if (inGroup && line.kind == IniLine::Key) {
            after = i;
        }
        ++i;
    }
    if (wholeGroup || change.remove || set) {
        return;
    }
    IniLine line;
    line.kind = IniLine::Key;
    line.name = key;
    line.text = KeyLine(key, change.value, "\n");
    if (!lines.isEmpty() && LineEndLength(lines.last().text, lines.last().text.size() - 1) == 0) {
        lines.last().text += '\n';
    }
    if (after >= 0) {
        lines.insert(after + 1, line);
        return;
    }
    IniLine header;
    header.kind = IniLine::Section;
    header.name = group;
    header.text = (lines.isEmpty() ? QByteArray() : QByteArray("\n")) + '[' + group + "]\n";
    lines.append(header);
    lines.append(line);
}

} // namespace

QByteArray ChangeIniText(const QByteArray& text, const QList<IniChange>& changes) {
    TextEnd end;
    QList<IniLine> lines = SplitLines(text, &end);
    // A file that ends inside quotes, with a lone backslash or with a backslash before its
    // last line end would take in a line added after it. The backslash gets a line end,
    // the last line is continued onto an empty one and a quote is closed where QSettings
    // ended it, so the last value reads as before and what follows can be read.
    if (end.danglingEscape) {
        lines.last().text += '\n';
    }
    if (end.openQuote) {
        lines.last().text += "\"\n";
    } else if (end.danglingEscape || end.continued) {
        // The empty line the last one is continued onto, ended by the same character as
        // the escaped line end: after a lone '\r' a '\n' would make "\r\n", one line end
        // that the backslash would escape whole.
        lines.last().text += lines.last().text.back();
    }
    for (const IniChange& change : changes) {
        Apply(lines, change);
    }
    QByteArray out;
    for (const IniLine& line : lines) {
        out += line.text;
    }
    return out;
}

bool ChangeIniFile(const QString& path, const QList<IniChange>& changes, QString* error) {
    // A file that cannot be read is not replaced: the settings it holds would be lost; nor
    // is a FIFO, a device or a file far beyond any settings file.
    const SmallFile file = ReadSmallFile(path, maxSettingsFileBytes);
    if (!file.ok && !file.missing) {
        if (error != nullptr) {
            *error = file.reason;
        }
        return false;
    }
    const QByteArray text = file.bytes;
    return WriteWholeFile(path, ChangeIniText(text, changes), error, FileAccess::OwnerOnly);
}

} // namespace params
