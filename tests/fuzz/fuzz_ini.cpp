// The program's own settings file, PelkoScope.ini, as its readers take it: the serial
// ports by number, the reconnection choice and the factory password's hash. Any file
// gives a port map of numbers 1-65535 with a device each, a choice, and a stored form
// that is taken or refused; what the program writes back reads back the same, and
// writing one group keeps the others as they were read.

#include "calibration/factorypassword.h"
#include "link/reconnect.h"
#include "link/serialports.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>

namespace {

// A copy of the file under a name of its own, to read back what was written: QSettings
// takes its earlier reading of a file again while the file's size and time are unchanged,
// which a change of a few characters within the same millisecond can leave them.
QString CopyToRead(const QString& path) {
    const QString copy = path + QStringLiteral(".read");
    QFile::remove(copy);
    FUZZ_CHECK(QFile::copy(path, copy));
    return copy;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString ini = FreshFuzzFile("PelkoScope.ini", bytes);

    const link::PortMap map = link::LoadPortMap(ini);
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        FUZZ_CHECK(it.key() >= 1 && it.key() <= 65535);
        FUZZ_CHECK(!it.value().isEmpty());
    }
    const bool reconnect = link::LoadReconnectSetting(ini);
    const QString stored = calibration::LoadFactoryPasswordHash(ini);
    const bool isHash = calibration::IsFactoryPasswordHash(stored);
    // Deriving a key takes as long as the stored form asks; a short check is enough here.
    if (isHash && stored.section(QLatin1Char('$'), 1, 1).toInt() <= 64) {
        calibration::FactoryPasswordMatches(stored, QStringLiteral("abcdef"));
    }

    // What the program writes reads back the same, in a file of its own ...
    const QString fresh = QDir(FuzzDirectory()).filePath(QFileInfo(ini).fileName() + ".new");
    QFile::remove(fresh);
    FUZZ_CHECK(link::SavePortMap(fresh, map));
    FUZZ_CHECK(link::LoadPortMap(CopyToRead(fresh)) == map);
    FUZZ_CHECK(link::SaveReconnectSetting(fresh, reconnect));
    const QString freshCopy = CopyToRead(fresh);
    FUZZ_CHECK(link::LoadReconnectSetting(freshCopy) == reconnect);
    FUZZ_CHECK(link::LoadPortMap(freshCopy) == map);
    QFile::remove(freshCopy);
    QFile::remove(fresh);

    // ... and in the file as it was found, beside what else it holds.
    if (link::SaveReconnectSetting(ini, !reconnect)) {
        const QString copy = CopyToRead(ini);
        FUZZ_CHECK(link::LoadReconnectSetting(copy) == !reconnect);
        FUZZ_CHECK(link::LoadPortMap(copy) == map);
        FUZZ_CHECK(calibration::LoadFactoryPasswordHash(copy) == stored);
        QFile::remove(copy);
    }
    return 0;
}
