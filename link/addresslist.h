#pragma once

// IPComboBox.cfg: the recent server names and addresses of the interface panel, most
// recent first, at most 10. Each entry is one record of 102 bytes: the text (Latin-1)
// padded with zero bytes to 100, then CR LF.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

inline namespace pelko {
namespace link {

constexpr int maxAddressEntries = 10;
constexpr int addressRecordText = 100;  // text and zero padding
constexpr int addressRecordBytes = 102; // with CR LF

// The entries in the file contents. The file is read as n = size / 101 (rounded down)
// lines, each ended by LF and taken up to 100 characters (the rest of a longer line is
// skipped). A record of 100 bytes + CR LF is therefore exactly one line, and any number of
// whole records up to 100 reads back record by record. An entry is its line up to the
// first zero byte (or a CR before the LF); empty entries are skipped. The list keeps the
// first 10 entries, the most recent ones.
QStringList ParseAddressList(QByteArrayView bytes);

// One record per entry, in list order, at most 10; each text as StorableText.
QByteArray FormatAddressList(const QStringList& entries);

// The list after the operator has entered text: an equal entry (or several) leaves its
// place, the text becomes the first entry, and the list keeps at most 10 entries. An
// empty text leaves the list as it is, so that clearing the field does not push the
// oldest address out. The text is stored as StorableText.
QStringList AddressEntered(QStringList entries, const QString& text);

// The list in the file at path; empty when the file does not exist or cannot be read.
QStringList ReadAddressListFile(const QString& path);

// Writes the list atomically; false when it could not be written.
bool WriteAddressListFile(const QString& path, const QStringList& entries);

// --- Operations on the program-wide records --------------------------------------------

// The list in program::programPaths.ipComboBoxFileName.
QStringList LoadAddressList();

// Writes the list to program::programPaths.ipComboBoxFileName.
bool SaveAddressList(const QStringList& entries);

} // namespace link
} // namespace pelko
