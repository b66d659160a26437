// The simulator's control channel: any lines of commands, applied to a running sensor,
// each get an answer whose last line says "ok" or "error", and none brings it down.

#include "sim/control.h"
#include "sim/sensor.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NeedCoreApplication();
    sim::SensorSettings settings;
    settings.noise = false;
    sim::Sensor sensor(settings);
    sim::ControlInterpreter control(&sensor);
    // The line's own actions answer as a line that offers them would.
    control.drop = [] {};
    control.vanish = [] {};
    control.reopen = [] { return true; };
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& line : text.split('\n')) {
        const QString command = QString::fromUtf8(line);
        const QString answer = control.Execute(command);
        if (command.simplified().isEmpty()) {
            FUZZ_CHECK(answer.isEmpty());
            continue;
        }
        const QStringList lines = answer.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        FUZZ_CHECK(!lines.isEmpty());
        const QString& last = lines.last();
        FUZZ_CHECK(last.startsWith(QLatin1String("ok")) || last.startsWith(QLatin1String("error")));
    }
    return 0;
}
