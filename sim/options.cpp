/*
 * Turns the command line into a SimOptions in one pass from left to right. An option that needs a
 * value takes the next argument, and the first bad argument ends the pass with a message for the
 * user. Values are often written straight into the result before they are checked, so after an
 * error the structure is partly filled and should not be used. A repeated option replaces the
 * earlier value, except that pins and fault rules add up. The default line is chosen only after
 * the last argument.
 */
#include "sim/options.h"

#include "sim/protocol.h"
#include "sim/wholenumber.h"

namespace sim {

namespace {

// A baud-rate index 0-4, or a rate from the table.
bool ToBaudIndex(const QString& text, int* index) {
    int v = 0;
    if (!ParseWhole(text, 0, &v))
        return false;
    // Small numbers are taken as an index before the rates are tried. The lowest rate is 9600, so
    // the two cannot be confused: "2" and "38400" both give index 2.
    if (v <= 4) {
        *index = v;
        return true;
    }
    // The loop must stop at 4, because BaudFromIndex answers 19200 for an index outside the table.
    for (int i = 0; i <= 4; ++i) {
        if (BaudFromIndex(i) == v) {
            *index = i;
            return true;
        }
    }
    return false;
}

} // namespace

QString UsageText() {
    // Ranges and defaults are written out by hand here, so a changed check in ParseOptions or a
    // changed default in SimOptions needs its line changed too.
    return QStringLiteral(
        "Usage: pelko-sim [options]\n"
        "A simulated gloss sensor for PELKO-Scope, reached over TCP, a pseudo-terminal\n"
        "or a serial device. Without --tcp, --pty or --device it listens on TCP\n"
        "127.0.0.1 at a free port. It prints where it can be reached.\n"
        "\n"
        "Lines:\n"
        "  --tcp [ADDR:]PORT     listen on TCP (default address 127.0.0.1; port 0 = free)\n"
        "  --pty                 create a pseudo-terminal and print its device\n"
        "  --link PATH           also make PATH a symlink to it (implies --pty)\n"
        "  --device PATH         use an existing serial device (null-modem cable)\n"
        "  --baud RATE|INDEX     line speed at start (default: the stored one, 19200)\n"
        "  --no-pacing           pseudo-terminal output without the line's byte timing\n"
        "Sensor:\n"
        "  --eeprom FILE         keep the EEPROM image in FILE across runs\n"
        "  --id TEXT             identification text (36 characters: no zero byte)\n"
        "  --seed N              noise seed (default 1)\n"
        "  --no-noise            exact values\n"
        "  --target GLOSS[,DIFFUSE]  target under the sensor (default 100,6)\n"
        "  --parts RATE[,LENGTH_MS]  parts passing per second (default off)\n"
        "  --autosend-rate N     frames per second of automatic sending in CONT (50)\n"
        "  --sequence            number automatic frames in data words 13 (low), 14 (high)\n"
        "  --latency MS          time before each reply (default 0)\n"
        "  --frame-gap MS        silence that drops a partial request (default 50)\n"
        "  --pin WORD=VALUE      send data word WORD (2-12) always as VALUE\n"
        "Faults (docs/simulator.md, installed in /usr/share/doc/pelko-scope/docs/):\n"
        "  --fault RULE          e.g. no-reply,every=3  delay=3100  split=20+16,gap=50\n"
        "                        cut=30  extra=4  wrong-header  wrong-echo,order=2,row=5\n"
        "                        verbatim  garbage=8  (repeatable; extra and garbage\n"
        "                        at most 65536 bytes)\n"
        "  --close-after N       close the line after the reply to request N\n"
        "  --silent-after N      answer nothing after N requests\n"
        "  --unsolicited MS[,HEX]  send bytes on its own every MS\n"
        "Control and log:\n"
        "  --control PORT        control commands on TCP 127.0.0.1:PORT (0 = free)\n"
        "  --control-stdin       control commands on standard input\n"
        "  --log FILE|-          frame log to FILE or standard output\n"
        "  --help                this text\n");
}

QString ParseOptions(const QStringList& args, SimOptions* o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        // Hands over the next argument whatever it looks like, so "--log --pty" logs to a file
        // named --pty. Moving i on keeps the loop from reading the value as an option. At the end
        // of the list it returns false and leaves the output untouched.
        auto value = [&](QString* out) {
            if (i + 1 >= args.size())
                return false;
            *out = args[++i];
            return true;
        };
        QString v;
        int n = 0;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            // Parsing goes on after this, so a bad argument later in the line still returns its
            // error.
            o->help = true;
        } else if (a == QLatin1String("--tcp")) {
            if (!value(&v))
                return QStringLiteral("--tcp needs [ADDR:]PORT");
            QString portText = v;
            if (v.contains(':')) {
                // Splitting at the last colon lets an IPv6 address keep its own: "::1:5000" gives
                // host "::1" and port 5000. Without a colon the whole text is the port and the
                // address stays as it was.
                const QString host = v.section(':', 0, -2);
                portText = v.section(':', -1);
                if (!o->address.setAddress(host))
                    return QStringLiteral("--tcp: bad address \"%1\"").arg(host);
            }
            // The upper limit is tested before the cast to quint16, which would turn 65536 into 0,
            // the value for a free port.
            if (!ParseWhole(portText, 0, &n) || n > 65535)
                return QStringLiteral("--tcp: bad port \"%1\"").arg(portText);
            o->tcp = true;
            o->port = quint16(n);
        } else if (a == QLatin1String("--pty")) {
            o->pty = true;
        } else if (a == QLatin1String("--link")) {
            if (!value(&o->linkPath) || o->linkPath.isEmpty())
                return QStringLiteral("--link needs a path");
            o->pty = true;
        } else if (a == QLatin1String("--device")) {
            if (!value(&o->device) || o->device.isEmpty())
                return QStringLiteral("--device needs a path");
        } else if (a == QLatin1String("--baud")) {
            if (!value(&v) || !ToBaudIndex(v, &o->sensor.baudIndex))
                return QStringLiteral("--baud needs 9600, 19200, 38400, 57600, 115200 or 0-4");
        } else if (a == QLatin1String("--no-pacing")) {
            o->pacing = false;
        } else if (a == QLatin1String("--eeprom")) {
            if (!value(&o->sensor.eepromPath))
                return QStringLiteral("--eeprom needs a file");
        } else if (a == QLatin1String("--id")) {
            if (!value(&v))
                return QStringLiteral("--id needs a text");
            o->sensor.identification = v.toLatin1();
        } else if (a == QLatin1String("--seed")) {
            bool ok = false;
            // The comma operator converts and stores the seed inside the condition, then tests ok;
            // without a value the conversion is skipped. Base 0 follows the C prefixes, so "0x10"
            // gives 16 and "010" gives 8.
            if (!value(&v) || (o->sensor.seed = v.toULongLong(&ok, 0), !ok))
                return QStringLiteral("--seed needs a number");
        } else if (a == QLatin1String("--no-noise")) {
            o->sensor.noise = false;
        } else if (a == QLatin1String("--target")) {
            // ok2 starts true because DIFFUSE is optional: "80" sets gloss to 80 and leaves
            // diffuse at its default 6, while "80,x" fails on ok2.
            bool ok1 = false, ok2 = true;
            if (!value(&v))
                return QStringLiteral("--target needs GLOSS[,DIFFUSE]");
            o->target.gloss = v.section(',', 0, 0).toDouble(&ok1);
            if (v.contains(','))
                o->target.diffuse = v.section(',', 1, 1).toDouble(&ok2);
            if (!ok1 || !ok2 || o->target.gloss < 0 || o->target.diffuse < 0)
                return QStringLiteral("--target: bad value \"%1\"").arg(v);
        } else if (a == QLatin1String("--parts")) {
            bool ok = false;
            if (!value(&v))
                return QStringLiteral("--parts needs RATE[,LENGTH_MS]");
            o->conveyor.partsPerSecond = v.section(',', 0, 0).toDouble(&ok);
            if (!ok || o->conveyor.partsPerSecond <= 0)
                return QStringLiteral("--parts: bad rate \"%1\"").arg(v);
            // The length is parsed only when there is a comma; otherwise partLengthMs keeps its
            // value.
            if (v.contains(',') && !ParseWhole(v.section(',', 1, 1), 1, &o->conveyor.partLengthMs))
                return QStringLiteral("--parts: bad length \"%1\"").arg(v);
            // Set last, so the conveyor is switched on only once rate and length have both been
            // accepted.
            o->conveyor.enabled = true;
        } else if (a == QLatin1String("--autosend-rate")) {
            bool ok = false;
            // Same form as for --seed: the rate is stored first, then ok and the sign are tested,
            // so zero is refused as well.
            if (!value(&v) || (o->sensor.autoSendRate = v.toDouble(&ok), !ok) ||
                o->sensor.autoSendRate <= 0)
                return QStringLiteral("--autosend-rate needs frames per second");
        } else if (a == QLatin1String("--sequence")) {
            o->sensor.sequenceWords = true;
        } else if (a == QLatin1String("--latency")) {
            if (!value(&v) || !ParseWhole(v, 0, &o->sensor.replyLatencyMs))
                return QStringLiteral("--latency needs milliseconds");
        } else if (a == QLatin1String("--frame-gap")) {
            if (!value(&v) || !ParseWhole(v, 1, &o->sensor.frameGapMs))
                return QStringLiteral("--frame-gap needs milliseconds (at least 1)");
        } else if (a == QLatin1String("--pin")) {
            int word = 0, pinned = 0;
            // The word bounds come from the DATA_ constants, but the message spells out 2-12, so
            // the two must be changed together. "3=500" pins word 3 to 500. The limit of 65535
            // makes the later cast to uint16_t lossless.
            if (!value(&v) || !ParseWhole(v.section('=', 0, 0), DATA_CH_REF, &word) ||
                word > DATA_TRIGGER || !ParseWhole(v.section('=', 1), 0, &pinned) || pinned > 65535)
                return QStringLiteral("--pin needs WORD=VALUE (WORD 2-12, VALUE 0-65535)");
            o->pins.append({word, uint16_t(pinned)});
        } else if (a == QLatin1String("--fault")) {
            // A fresh rule for each --fault, so nothing set by an earlier one carries over. Rules
            // are appended in command-line order.
            FaultRule rule;
            if (!value(&v))
                return QStringLiteral("--fault needs a rule");
            const QString error = ParseFaultRule(v, &rule);
            if (!error.isEmpty())
                return QStringLiteral("--fault: ") + error;
            o->faults.rules.append(rule);
        } else if (a == QLatin1String("--close-after")) {
            if (!value(&v) || !ParseWhole(v, 1, &o->faults.closeAfterFrames))
                return QStringLiteral("--close-after needs a number of requests");
        } else if (a == QLatin1String("--silent-after")) {
            // The lower bound is 0 here but 1 for --close-after, which counts requests from 1 and
            // needs one to close after.
            if (!value(&v) || !ParseWhole(v, 0, &o->faults.silentAfterFrames))
                return QStringLiteral("--silent-after needs a number of requests");
        } else if (a == QLatin1String("--unsolicited")) {
            if (!value(&v) || !ParseWhole(v.section(',', 0, 0), 1, &o->faults.unsolicitedEveryMs))
                return QStringLiteral("--unsolicited needs MS[,HEX]");
            // Everything after the first comma goes to ParseHex, further commas included. Without
            // a comma unsolicitedBytes stays as it was and only the interval changes.
            if (v.contains(',') && !ParseHex(v.section(',', 1), &o->faults.unsolicitedBytes))
                return QStringLiteral("--unsolicited: bad hex \"%1\"").arg(v.section(',', 1));
        } else if (a == QLatin1String("--log")) {
            if (!value(&o->logPath) || o->logPath.isEmpty())
                return QStringLiteral("--log needs a file or -");
        } else if (a == QLatin1String("--control")) {
            // controlPort is an int because -1 means no control port; a given port starts at 0, so
            // it cannot be mistaken for that.
            if (!value(&v) || !ParseWhole(v, 0, &o->controlPort) || o->controlPort > 65535)
                return QStringLiteral("--control needs a port");
        } else if (a == QLatin1String("--control-stdin")) {
            o->controlStdin = true;
        } else {
            // Stray words end here too, such as a second value after an option that takes one.
            return QStringLiteral("unknown option \"%1\" (try --help)").arg(a);
        }
    }
    // Must follow the loop, since a line option may come last. An explicit --pty or --device
    // suppresses the default TCP line, but "--tcp 5000 --pty" asks for both. With nothing given,
    // address and port keep their defaults: localhost and a free port.
    if (!o->tcp && !o->pty && o->device.isEmpty())
        o->tcp = true;
    return {};
}

} // namespace sim
