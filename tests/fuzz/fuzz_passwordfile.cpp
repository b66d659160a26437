// The broker password file of pelko-cli publish: any file gives the password of its first
// line without the blanks and line end around it, or is refused with a reason; the
// password never carries a line feed, and a password without a user name is refused.

#include "cli/broker.h"
#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/options.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    // The first byte: with a user name or without one.
    const bool withUser = (data[0] & 1) != 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    cli::CliOptions options;
    options.brokerHost = QStringLiteral("localhost");
    options.brokerPort = 1883;
    options.username = withUser ? QStringLiteral("operator") : QString();
    options.passwordFile = FuzzFile("password", bytes);
    // For its owner alone, as a password file must be (others may read it: refused).
    FUZZ_CHECK(QFile::setPermissions(options.passwordFile,
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    cli::BrokerOptions broker;
    QString error;
    const int code = cli::PrepareBroker(options, &broker, &error);
    FUZZ_CHECK((code == cli::EXIT_OK) == error.isEmpty());
    if (code != cli::EXIT_OK) {
        return 0;
    }
    FUZZ_CHECK(withUser || broker.password.isNull());
    FUZZ_CHECK(!broker.password.contains('\n'));
    const qsizetype end = bytes.indexOf('\n');
    FUZZ_CHECK(broker.password == (end < 0 ? bytes : bytes.left(end)).trimmed());
    return 0;
}
