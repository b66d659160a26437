// The program's own settings file, PelkoScope.ini, as its readers take it: the serial
// ports by number, the reconnection choice and the factory password's hash. Any file
// gives a port map of numbers 1-65535 with a device each, a choice, and a stored form
// that is taken or refused; what the program writes back reads back the same, and
// writing one group keeps the others as they were read.

#include "calibration/factorypassword.h"
#include "link/reconnect.h"
#include "link/serialports.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString ini = FuzzFile("PelkoScope.ini", bytes);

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
    const QString fresh = FuzzFile("fresh.ini", {});
    FUZZ_CHECK(link::SavePortMap(fresh, map));
    FUZZ_CHECK(link::LoadPortMap(fresh) == map);
    FUZZ_CHECK(link::SaveReconnectSetting(fresh, reconnect));
    FUZZ_CHECK(link::LoadReconnectSetting(fresh) == reconnect);
    FUZZ_CHECK(link::LoadPortMap(fresh) == map);

    // ... and in the file as it was found, beside what else it holds.
    if (link::SaveReconnectSetting(ini, !reconnect)) {
        FUZZ_CHECK(link::LoadReconnectSetting(ini) == !reconnect);
        FUZZ_CHECK(link::LoadPortMap(ini) == map);
        FUZZ_CHECK(calibration::LoadFactoryPasswordHash(ini) == stored);
    }
    return 0;
}
