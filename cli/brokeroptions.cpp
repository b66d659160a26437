// The broker's address, credentials and TLS from the command line and the environment,
// checked before the line to the sensor opens.

#include "cli/commands.h"

#include "params/smallfile.h"

#include <QFile>
#include <QFileInfo>

namespace cli {

int PrepareBroker(const CliOptions& options, BrokerOptions* broker, QString* error) {
    broker->host = options.brokerHost;
    broker->port = options.brokerPort;
    broker->username = options.username;
    if (!options.passwordFile.isEmpty()) {
        // A password is one short line; a file others may read has given it away already.
        const params::SmallFile file = params::ReadSmallFile(options.passwordFile, 4096,
                                                             params::SmallFileAccess::OwnerOnly);
        if (!file.ok) {
            *error = QStringLiteral("password file %1: %2").arg(options.passwordFile, file.reason);
            return EXIT_FILE;
        }
        const qsizetype end = file.bytes.indexOf('\n');
        broker->password = (end < 0 ? file.bytes : file.bytes.left(end)).trimmed();
    } else if (qEnvironmentVariableIsSet("PELKO_MQTT_PASSWORD")) {
        broker->password = qgetenv("PELKO_MQTT_PASSWORD");
    }
    if (!broker->password.isNull() && broker->username.isEmpty()) {
        *error = QStringLiteral("a broker password needs --username");
        return EXIT_USAGE;
    }
    // Over plain TCP anyone on the plant's network reads a password as it goes.
    if (!broker->password.isNull() && options.cafile.isEmpty() && !options.insecurePassword) {
        *error = QStringLiteral("a broker password is sent over TLS only: give --cafile FILE "
                                "(the broker's TLS port, usually 8883), or --insecure-password "
                                "to send it in the clear");
        return EXIT_USAGE;
    }
    if (!options.cafile.isEmpty()) {
        if (!QFileInfo(options.cafile).isReadable()) {
            *error =
                QStringLiteral("certificate authority file %1 cannot be read").arg(options.cafile);
            return EXIT_FILE;
        }
        broker->cafile = options.cafile;
    }
    return EXIT_OK;
}

} // namespace cli
