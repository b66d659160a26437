// IPComboBox.cfg reader and the address-entry rule: any file contents give at most ten
// non-empty entries, and a list the program writes reads back as written.

#include "link/addresslist.h"
#include "link/comsettings.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const QStringList read = link::ParseAddressList(bytes);
    FUZZ_CHECK(read.size() <= link::maxAddressEntries);
    FUZZ_CHECK(read.size() <= static_cast<qsizetype>(size / 101));
    for (const QString& entry : read) {
        FUZZ_CHECK(!entry.isEmpty() && entry.size() <= link::addressRecordText);
        FUZZ_CHECK(!entry.contains(QChar(u'\0')));
    }

    // The operator enters the first line of the input as an address.
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QString typed = QString::fromLatin1(lineEnd < 0 ? bytes : bytes.first(lineEnd));
    const QStringList entered = link::AddressEntered(read, typed);
    FUZZ_CHECK(entered.size() <= link::maxAddressEntries);
    const QString storable = link::StorableText(typed);
    if (!storable.isEmpty()) {
        FUZZ_CHECK(entered.first() == storable && entered.count(storable) == 1);
    } else {
        FUZZ_CHECK(entered == read);
    }

    // The file holds each entry as StorableText; one that stores as nothing is skipped on
    // reading.
    const QByteArray written = link::FormatAddressList(entered);
    FUZZ_CHECK(written.size() == entered.size() * link::addressRecordBytes);
    QStringList stored;
    for (const QString& entry : entered) {
        if (!link::StorableText(entry).isEmpty()) {
            stored.append(link::StorableText(entry));
        }
    }
    FUZZ_CHECK(link::ParseAddressList(written) == stored);
    return 0;
}
