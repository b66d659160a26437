// pelko-cli's command line: any arguments (the input cut at its zero bytes) are taken or
// refused with a reason, never both, the same way every time. What is taken is in range:
// a command unless --help or --version, TCP ports 1-65535, a baud rate of the sensor,
// counts, intervals and times of 0 or more, a queue of at least one frame.

#include "cli/options.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

bool SameOptions(const cli::CliOptions& a, const cli::CliOptions& b) {
    return a.help == b.help && a.version == b.version && a.command == b.command &&
           a.line.kind == b.line.kind && a.line.host == b.line.host && a.line.port == b.line.port &&
           a.line.device == b.line.device && a.line.baudIndex == b.line.baudIndex &&
           a.line.settingsDirectory == b.line.settingsDirectory && a.file == b.file &&
           a.eeprom == b.eeprom && a.count == b.count && a.triggered == b.triggered &&
           a.brokerHost == b.brokerHost && a.brokerPort == b.brokerPort &&
           a.queueFrames == b.queueFrames && a.topicPrefix == b.topicPrefix;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    if (!bytes.isEmpty()) {
        for (const QByteArray& a : bytes.split('\0')) {
            arguments << QString::fromUtf8(a);
        }
    }
    const cli::ParsedArguments parsed = cli::ParseArguments(arguments);
    FUZZ_CHECK(SameOptions(parsed.options, cli::ParseArguments(arguments).options));
    if (!parsed.error.isEmpty()) {
        return 0;
    }
    const cli::CliOptions& o = parsed.options;
    if (o.help || o.version) {
        return 0;
    }
    FUZZ_CHECK(o.command != cli::Command::None);
    FUZZ_CHECK(!cli::CommandName(o.command).isEmpty());
    if (o.line.kind == cli::LineKind::Tcp) {
        FUZZ_CHECK(!o.line.host.isEmpty() && o.line.port >= 1 && o.line.port <= 65535);
    }
    if (o.line.kind == cli::LineKind::Serial) {
        FUZZ_CHECK(!o.line.device.isEmpty());
    }
    FUZZ_CHECK(o.line.baudIndex <= 4);
    FUZZ_CHECK(o.count >= 0);
    FUZZ_CHECK(std::isfinite(o.interval) && o.interval >= 0.0);
    FUZZ_CHECK(std::isfinite(o.seconds) && o.seconds >= 0.0);
    FUZZ_CHECK(o.queueFrames >= 1);
    if (o.command == cli::Command::Publish) {
        FUZZ_CHECK(!o.brokerHost.isEmpty() && o.brokerPort >= 1 && o.brokerPort <= 65535);
    }
    return 0;
}
