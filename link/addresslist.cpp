#include "link/addresslist.h"
#include "params/smallfile.h"

#include "program/programpaths.h"
#include "link/comsettings.h"
#include "params/wholefile.h"

#include <QFile>

#include <algorithm>

inline namespace pelko {
namespace link {

namespace {

// The reader counts 101 bytes a line, while a record is 102 bytes: n may exceed the
// number of records (from 101 records on) but never falls short of it.
constexpr qsizetype readerLineBytes = 101;
// Bounds what is read into memory; anything in the file beyond it is not parsed.
constexpr qint64 maxAddressListBytes = 1 << 20;

} // namespace

QStringList ParseAddressList(QByteArrayView bytes) {
    QStringList entries;
    // Ten records make 1020 / 101 = 10 lines, while contents shorter than 101 bytes give none.
    const qsizetype lines = bytes.size() / readerLineBytes;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < lines && pos < bytes.size(); ++i) {
        qsizetype end = bytes.indexOf('\n', pos);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0) {
            end = bytes.size();
        }
        QByteArrayView line = bytes.sliced(pos, end - pos);
        pos = next;
        // Taken off before the cut to 100, as the CR of a short line would otherwise stay in its
        // entry.
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        // QByteArrayView::truncate would lengthen a shorter view past its data.
        line = line.first(std::min<qsizetype>(line.size(), addressRecordText));
        const qsizetype nul = line.indexOf('\0');
        if (nul >= 0) {
            line.truncate(nul);
        }
        // An empty line uses up one of the counted lines but none of the 10 entries.
        if (!line.isEmpty() && entries.size() < maxAddressEntries) {
            entries.append(QString::fromLatin1(line));
        }
    }
    return entries;
}

QByteArray FormatAddressList(const QStringList& entries) {
    QByteArray bytes;
    const qsizetype count = std::min<qsizetype>(entries.size(), maxAddressEntries);
    for (qsizetype i = 0; i < count; ++i) {
        QByteArray record = StorableText(entries[i]).toLatin1();
        // Zero bytes fill the text to 100, so that abc gets 97 of them and each record has the
        // same length.
        record.append(addressRecordText - record.size(), '\0');
        bytes += record + "\r\n";
    }
    return bytes;
}

QStringList AddressEntered(QStringList entries, const QString& text) {
    const QString entry = StorableText(text);
    if (entry.isEmpty()) {
        return entries;
    }
    // Compared in the stored form, which is what the list holds; the match is exact, upper and
    // lower case included.
    entries.removeAll(entry);
    entries.prepend(entry);
    if (entries.size() > maxAddressEntries) {
        // Cuts at the end, where the oldest entries are.
        entries.resize(maxAddressEntries);
    }
    return entries;
}

QStringList ReadAddressListFile(const QString& path) {
    const params::SmallFile file = params::ReadSmallFile(path, maxAddressListBytes);
    if (!file.ok) {
        return {}; // missing, or a FIFO or a device that would hold the start
    }
    return ParseAddressList(file.bytes);
}

bool WriteAddressListFile(const QString& path, const QStringList& entries) {
    // Like every file of the settings directory, for its owner only.
    return params::WriteWholeFile(path, FormatAddressList(entries), nullptr,
                                  params::FileAccess::OwnerOnly);
}

QStringList LoadAddressList() {
    return ReadAddressListFile(program::programPaths.ipComboBoxFileName);
}

bool SaveAddressList(const QStringList& entries) {
    return WriteAddressListFile(program::programPaths.ipComboBoxFileName, entries);
}

} // namespace link
} // namespace pelko
