/*
 * Turns the words after the program's name into options or one error text, where an empty text
 * means success. Parser reads the words from left to right and judges each value as it comes;
 * rules that join several options wait until the last word, since a command may stand after its
 * options. Two tables carry the vocabulary: one pairs commands with their words, the other says
 * which options take a value and which commands accept them. The first mistake ends the parse.
 */
#include "cli/options.h"

#include "cli/framejson.h"
#include "link/baudrate.h"
#include "spc/controllimits.h"

#include <cmath>
#include <optional>

namespace cli {

namespace {

struct CommandEntry {
    const char* name;
    Command command;
};

// Read both ways: CommandOf finds the command for a word, CommandName the word for a command. A
// command without a row here could be neither typed nor named in a message.
constexpr CommandEntry commands[] = {
    {"id", Command::Id},
    {"get-params", Command::GetParams},
    {"send-params", Command::SendParams},
    {"read", Command::Read},
    {"record", Command::Record},
    {"profile", Command::Profile},
    {"publish", Command::Publish},
    {"set-limits", Command::SetLimits},
    {"calibration-history", Command::CalibrationHistory},
    {"certificate", Command::Certificate},
};

// Options that belong to commands, and which commands take them.
struct CommandOption {
    const char* name;
    bool takesValue;
    std::initializer_list<Command> commands;
};

// A row makes an option known and settles whether it takes a value; storing it is the work of
// CommandValue and LimitsValue. With a row but no branch in CommandValue, an option would be
// accepted and change nothing.
const CommandOption commandOptions[] = {
    {"--eeprom", false, {Command::GetParams, Command::SendParams}},
    {"--count", true, {Command::Read, Command::Record, Command::Publish}},
    {"--interval", true, {Command::Read, Command::Publish}},
    {"--triggered", false, {Command::Record, Command::Publish}},
    {"--seconds", true, {Command::Record, Command::Publish}},
    {"--broker", true, {Command::Publish, Command::SetLimits}},
    {"--sensor-name", true, {Command::Publish, Command::SetLimits}},
    {"--topic-prefix", true, {Command::Publish, Command::SetLimits}},
    {"--username", true, {Command::Publish, Command::SetLimits}},
    {"--password-file", true, {Command::Publish, Command::SetLimits}},
    {"--cafile", true, {Command::Publish, Command::SetLimits}},
    {"--queue-dir", true, {Command::Publish}},
    {"--queue-frames", true, {Command::Publish}},
    {"--insecure-password", false, {Command::Publish, Command::SetLimits}},
    {"--quiet-after", true, {Command::Publish}},
    {"--drain-seconds", true, {Command::Publish}},
    {"--baseline", true, {Command::SetLimits}},
    {"--parts", true, {Command::SetLimits}},
    {"--last", true, {Command::SetLimits}},
    {"--rules", true, {Command::SetLimits}},
    {"--wait", true, {Command::SetLimits}},
    {"--clear", false, {Command::SetLimits}},
    {"--json", false, {Command::CalibrationHistory}},
};

std::optional<Command> CommandOf(const QString& word) {
    for (const CommandEntry& c : commands) {
        if (word == QLatin1String(c.name)) {
            return c.command;
        }
    }
    return std::nullopt;
}

// The result points into a static table, so the parser can keep it without owning it. It is null
// for a name outside the table, which includes the line's own options such as --tcp.
const CommandOption* CommandOptionOf(const QString& name) {
    for (const CommandOption& o : commandOptions) {
        if (name == QLatin1String(o.name)) {
            return &o;
        }
    }
    return nullptr;
}

QString ParseBaud(const QString& text, uint16_t* index) {
    bool ok = false;
    const int baud = text.toInt(&ok);
    // With ok in the loop's condition, a text that is no number skips the search and ends in the
    // same message as a number that matches no rate.
    for (int i = 0; ok && i <= 4; ++i) {
        if (link::BaudFromIndex(i) == baud) {
            *index = static_cast<uint16_t>(i);
            return {};
        }
    }
    return QStringLiteral("--baud must be 9600, 19200, 38400, 57600 or 115200, not \"%1\"")
        .arg(text);
}

QString ParseCount(const QString& text, int* count) {
    bool ok = false;
    // toInt also fails on a fraction such as 2.5 and on a number too large for an int, so neither
    // is cut down to some other count.
    const int n = text.toInt(&ok);
    if (!ok || n < 0) {
        return QStringLiteral("--count needs a whole number 0 or more, not \"%1\"").arg(text);
    }
    *count = n;
    return {};
}

QString ParseSeconds(const QString& name, const QString& text, double* seconds) {
    bool ok = false;
    const double s = text.toDouble(&ok);
    // A week is far beyond any test rig's run and keeps every timer in range.
    if (!ok || !std::isfinite(s) || s < 0.0 || s > 604800.0) {
        return QStringLiteral("%1 needs seconds from 0 to 604800, not \"%2\"").arg(name, text);
    }
    *seconds = s;
    return {};
}

// One parser serves one command line: what ParseAll gathers is never reset. It holds only a
// reference to the arguments, so the list must outlive it.
class Parser {
public:
    explicit Parser(const QStringList& arguments) : args(arguments) {}

    ParsedArguments Run() {
        ParsedArguments result;
        // Asking for help is never a mistake, whatever else the line holds.
        if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
            // The options are still untouched here, so help comes back alone, without a command or
            // an error, even when the words beside it would be refused.
            result.options.help = true;
            return result;
        }
        result.error = ParseAll();
        // --version needs no command, so only this check is skipped; a bad word or value elsewhere
        // on the line is still an error.
        if (result.error.isEmpty() && !o.help && !o.version) {
            result.error = CheckCommand();
        }
        // Handed over with an error too: the options then hold what was read up to the mistake, so
        // error has to be looked at first.
        result.options = o;
        return result;
    }

private:
    QString ParseAll() {
        for (int i = 0; i < args.size(); ++i) {
            QString word = args[i];
            if (word == QLatin1String("-h")) {
                word = QStringLiteral("--help");
            }
            // Words with a single dash also go to Positional, which refuses them unless they are
            // just "-".
            if (!word.startsWith(QLatin1String("--"))) {
                if (const QString e = Positional(word); !e.isEmpty()) {
                    return e;
                }
                continue;
            }
            QString value;
            bool inlineValue = false;
            // Only the first '=' splits, so a value may hold more of them: --settings=/tmp/a=b
            // gives --settings and /tmp/a=b.
            if (const qsizetype eq = word.indexOf(QLatin1Char('=')); eq > 0) {
                value = word.mid(eq + 1);
                word = word.left(eq);
                inlineValue = true;
            }
            const bool needsValue = TakesValue(word);
            if (needsValue && !inlineValue) {
                if (i + 1 >= args.size()) {
                    return QStringLiteral("%1 needs a value").arg(word);
                }
                // The next word is the value whatever it looks like: in --count -5 the "-5"
                // reaches ParseCount and is refused there as a count, not as an unknown option.
                value = args[++i];
            } else if (!needsValue && inlineValue) {
                return QStringLiteral("%1 takes no value").arg(word);
            }
            if (const QString e = Option(word, value); !e.isEmpty()) {
                return e;
            }
        }
        return {};
    }

    bool TakesValue(const QString& name) const {
        // These belong to no single command and so stand outside the table. --password is listed
        // although it is refused: --password=x then gets the explanation in Option instead of
        // "takes no value".
        if (name == QLatin1String("--tcp") || name == QLatin1String("--serial") ||
            name == QLatin1String("--baud") || name == QLatin1String("--settings") ||
            name == QLatin1String("--password")) {
            return true;
        }
        const CommandOption* option = CommandOptionOf(name);
        return option != nullptr && option->takesValue;
    }

    // The first plain word names the command; each later one fills what that command still lacks.
    // In certificate 3 out.pdf the 3 becomes the record and out.pdf the file, and a further word
    // would be unexpected.
    QString Positional(const QString& word) {
        // A lone "-" passes as an ordinary word, so it can stand in the place of a file.
        if (word.startsWith(QLatin1Char('-')) && word != QLatin1String("-")) {
            return QStringLiteral("unknown option %1").arg(word);
        }
        if (o.command == Command::None) {
            const std::optional<Command> command = CommandOf(word);
            if (!command) {
                return QStringLiteral("unknown command \"%1\"").arg(word);
            }
            o.command = *command;
            return {};
        }
        if ((o.command == Command::GetParams || o.command == Command::SendParams) &&
            o.file.isEmpty()) {
            o.file = word;
            return {};
        }
        // A record of 0 means none was read yet. That holds because a number below 1 is refused,
        // so an accepted record never looks like a missing one.
        if (o.command == Command::Certificate && o.record == 0) {
            bool ok = false;
            o.record = word.toInt(&ok);
            if (!ok || o.record < 1) {
                return QStringLiteral("certificate needs a record number 1 or more, not \"%1\"")
                    .arg(word);
            }
            return {};
        }
        if (o.command == Command::Certificate && o.file.isEmpty()) {
            o.file = word;
            return {};
        }
        return QStringLiteral("unexpected argument \"%1\"").arg(word);
    }

    QString Option(const QString& name, const QString& value) {
        if (name == QLatin1String("--help")) {
            o.help = true;
        } else if (name == QLatin1String("--version")) {
            o.version = true;
        } else if (name == QLatin1String("--tcp") || name == QLatin1String("--serial")) {
            // LineKind::Settings stands for "no line given", so a second --tcp or --serial ends
            // here, even if it repeats the first.
            if (o.line.kind != LineKind::Settings) {
                return QStringLiteral("give one line only: --tcp or --serial");
            }
            if (name == QLatin1String("--serial")) {
                if (value.trimmed().isEmpty()) {
                    return QStringLiteral("--serial needs a device");
                }
                o.line.kind = LineKind::Serial;
                o.line.device = value;
                return {};
            }
            o.line.kind = LineKind::Tcp;
            return ParseHostPort(name, value, &o.line.host, &o.line.port);
        } else if (name == QLatin1String("--baud")) {
            // Only noted here: whether --serial is on the line is known after the last word, so
            // the two may come in either order.
            baudGiven = true;
            return ParseBaud(value, &o.line.baudIndex);
        } else if (name == QLatin1String("--password")) {
            return QStringLiteral("--password is not taken on the command line, where others "
                                  "can read it: use --password-file or PELKO_MQTT_PASSWORD");
        } else if (name == QLatin1String("--settings")) {
            if (value.isEmpty()) {
                return QStringLiteral("--settings needs a directory");
            }
            o.line.settingsDirectory = value;
        } else if (const CommandOption* option = CommandOptionOf(name)) {
            // Kept for CheckCommand: in --count 5 read the command is not known yet when --count
            // is read.
            given << option;
            return CommandValue(name, value);
        } else {
            return QStringLiteral("unknown option %1").arg(name);
        }
        return {};
    }

    QString CommandValue(const QString& name, const QString& value) {
        if (name == QLatin1String("--eeprom")) {
            o.eeprom = true;
        } else if (name == QLatin1String("--triggered")) {
            o.triggered = true;
        } else if (name == QLatin1String("--json")) {
            o.json = true;
        } else if (name == QLatin1String("--count")) {
            countGiven = true;
            return ParseCount(value, &o.count);
        } else if (name == QLatin1String("--interval")) {
            // Noted apart from the number, since --interval 0 is valid too and publish goes by
            // whether the option was given.
            o.intervalGiven = true;
            return ParseSeconds(name, value, &o.interval);
        } else if (name == QLatin1String("--broker")) {
            return ParseHostPort(name, value, &o.brokerHost, &o.brokerPort);
        } else if (name == QLatin1String("--sensor-name")) {
            o.sensorName = value;
            return SensorNameProblem(value);
        } else if (name == QLatin1String("--topic-prefix")) {
            o.topicPrefix = value;
            return TopicPrefixProblem(value);
        } else if (name == QLatin1String("--username")) {
            o.username = value;
            return value.isEmpty() ? QStringLiteral("--username needs a name") : QString();
        } else if (name == QLatin1String("--password-file") || name == QLatin1String("--cafile") ||
                   name == QLatin1String("--queue-dir")) {
            if (value.isEmpty()) {
                return QStringLiteral("%1 needs a path").arg(name);
            }
            (name == QLatin1String("--cafile")      ? o.cafile
             : name == QLatin1String("--queue-dir") ? o.queueDir
                                                    : o.passwordFile) = value;
        } else if (name == QLatin1String("--queue-frames")) {
            bool ok = false;
            // A text that is no number and one beyond 64 bits both clear ok, so they get the same
            // message as 0.
            o.queueFrames = value.toLongLong(&ok);
            if (!ok || o.queueFrames < 1) {
                return QStringLiteral("--queue-frames needs a whole number 1 or more, not \"%1\"")
                    .arg(value);
            }
        } else if (name == QLatin1String("--seconds")) {
            return ParseSeconds(name, value, &o.seconds);
        } else if (name == QLatin1String("--insecure-password")) {
            o.insecurePassword = true;
        } else if (name == QLatin1String("--quiet-after")) {
            return ParseSeconds(name, value, &o.quietAfter);
        } else if (name == QLatin1String("--baseline") || name == QLatin1String("--parts") ||
                   name == QLatin1String("--last") || name == QLatin1String("--rules") ||
                   name == QLatin1String("--wait") || name == QLatin1String("--clear")) {
            return LimitsValue(name, value);
        } else if (name == QLatin1String("--drain-seconds")) {
            // Two bounds apply in turn: 700 passes the week that ParseSeconds allows and is then
            // refused by the tighter limit of 600.
            if (const QString e = ParseSeconds(name, value, &o.drainSeconds); !e.isEmpty()) {
                return e;
            }
            // Under a service manager the stop must end before it is killed.
            return o.drainSeconds > 600.0
                       ? QStringLiteral("--drain-seconds needs seconds from 0 to 600, not \"%1\"")
                             .arg(value)
                       : QString();
        }
        return {};
    }

    // The options of set-limits.
    QString LimitsValue(const QString& name, const QString& value) {
        if (name == QLatin1String("--baseline")) {
            o.baseline = value;
            // Only a blank text is refused here; the values themselves are not read at this point.
            return value.trimmed().isEmpty() ? QStringLiteral("--baseline needs the parts' values")
                                             : QString();
        }
        if (name == QLatin1String("--parts")) {
            o.partsFile = value;
            return value.isEmpty() ? QStringLiteral("--parts needs a file (- for standard input)")
                                   : QString();
        }
        if (name == QLatin1String("--last")) {
            bool ok = false;
            o.last = value.toInt(&ok);
            // An accepted number is therefore above 0, which lets CheckSetLimits take last > 0 as
            // the sign that --last was given.
            return ok && o.last >= spc::baselineMin
                       ? QString()
                       : QStringLiteral(
                             "--last needs a whole number of parts, 2 or more, not \"%1\"")
                             .arg(value);
        }
        if (name == QLatin1String("--rules")) {
            QString error;
            const std::optional<spc::RuleSet> rules = spc::ParseRuleList(value, &error);
            if (!rules) {
                return QStringLiteral("--rules: %1").arg(error);
            }
            o.rules = *rules;
            // Lets CheckSetLimits refuse --rules beside --clear without having to compare rule
            // sets.
            rulesGiven = true;
            return {};
        }
        if (name == QLatin1String("--wait")) {
            if (const QString e = ParseSeconds(name, value, &o.wait); !e.isEmpty()) {
                return e;
            }
            // ParseSeconds lets 0 through, so it is refused here.
            return o.wait > 0.0
                       ? QString()
                       : QStringLiteral("--wait needs seconds more than 0, not \"%1\"").arg(value);
        }
        // Reached by elimination: any name not tested above counts as --clear. A new name passed
        // on by CommandValue needs its own branch before this line.
        o.clear = true;
        return {};
    }

    // set-limits talks to the broker alone: a line given to it is a mistake.
    QString CheckSetLimits() const {
        if (o.line.kind != LineKind::Settings) {
            return QStringLiteral("set-limits talks to the broker only, not to a sensor: it "
                                  "takes no --tcp or --serial");
        }
        if (o.brokerHost.isEmpty()) {
            return QStringLiteral("set-limits needs --broker HOST:PORT");
        }
        if (o.sensorName.isEmpty()) {
            return QStringLiteral("set-limits needs --sensor-name NAME, the name the sensor "
                                  "publishes as");
        }
        // An empty text can mean "not given" because LimitsValue refuses empty values for both
        // options.
        const bool givenParts = !o.baseline.isEmpty() || !o.partsFile.isEmpty();
        // Settled before the baseline is asked for, because --clear is the one form that needs
        // none; the other way round, set-limits with --clear would fail for want of parts.
        if (o.clear) {
            return givenParts || o.last > 0 || rulesGiven
                       ? QStringLiteral("--clear takes no parts and no rules")
                       : QString();
        }
        if (!o.baseline.isEmpty() && !o.partsFile.isEmpty()) {
            return QStringLiteral("give --baseline or --parts, not both");
        }
        if (!givenParts) {
            return QStringLiteral("set-limits needs the baseline: --baseline VALUES or --parts "
                                  "FILE (or --clear)");
        }
        return {};
    }

    // Runs only when every word was read without an error. Besides judging the options it
    // completes them: triggered for publish, and count where none was given.
    QString CheckCommand() {
        if (o.command == Command::None) {
            return QStringLiteral("no command given");
        }
        // This comes before the commands' own checks, so read --triggered is told that --triggered
        // is not an option of read. An option given twice stands in the list twice, which changes
        // nothing here.
        for (const CommandOption* option : given) {
            bool belongs = false;
            for (Command c : option->commands) {
                belongs = belongs || c == o.command;
            }
            if (!belongs) {
                return QStringLiteral("%1 is not an option of %2")
                    .arg(QLatin1String(option->name), CommandName(o.command));
            }
        }
        // Refused with --tcp and also with no line at all, where the kind is still Settings.
        if (baudGiven && o.line.kind != LineKind::Serial) {
            return QStringLiteral("--baud goes with --serial");
        }
        if (IsOffLine(o.command) && o.line.kind != LineKind::Settings) {
            return QStringLiteral("%1 reads the settings directory and talks to no sensor: "
                                  "no --tcp or --serial")
                .arg(CommandName(o.command));
        }
        if (o.command == Command::Certificate && (o.record == 0 || o.file.isEmpty())) {
            return QStringLiteral("certificate needs a record number and the PDF file to write "
                                  "(certificate N FILE.pdf)");
        }
        if (o.command == Command::SendParams && o.file.isEmpty()) {
            return QStringLiteral("send-params needs the parameter file to send");
        }
        if (o.command == Command::Record && !o.triggered) {
            return QStringLiteral("record needs --triggered (for polled frames use read)");
        }
        if (o.command == Command::Publish) {
            if (o.brokerHost.isEmpty()) {
                return QStringLiteral("publish needs --broker HOST:PORT");
            }
            // Has to come before triggered is derived from intervalGiven below; after that the two
            // can no longer both be true.
            if (o.triggered && o.intervalGiven) {
                return QStringLiteral("give --triggered or --interval, not both");
            }
            // The count goes by its flag and the seconds by their value: --count 0 --seconds 5 is
            // refused, while --seconds 0 is treated as if it had not been given.
            if (countGiven && o.seconds > 0.0) {
                return QStringLiteral("give --seconds or --count, not both");
            }
            // Without --interval the sensor sends by itself: every frame it makes.
            o.triggered = !o.intervalGiven;
        }
        if (o.command == Command::SetLimits) {
            if (const QString e = CheckSetLimits(); !e.isEmpty()) {
                return e;
            }
        }
        // Goes by the flag, not by the value, so that an explicit 0 survives: read alone gets 1,
        // read --count 0 keeps 0.
        if (!countGiven) {
            o.count = o.command == Command::Read ? 1 : 0;
        }
        return {};
    }

    const QStringList& args;
    CliOptions o;
    QList<const CommandOption*> given;
    bool baudGiven = false;
    bool countGiven = false;
    bool rulesGiven = false;
};

} // namespace

// Splits at the last colon, so that a bracketed IPv6 address keeps its own: [::1]:1883 gives the
// host ::1 and the port 1883. The outputs are written only when both parts are good; name serves
// the message alone.
QString ParseHostPort(const QString& name, const QString& text, QString* hostOut, int* portOut) {
    const int colon = static_cast<int>(text.lastIndexOf(QLatin1Char(':')));
    // -1 is a text without a colon, 0 one with nothing before it, such as ":1883".
    if (colon <= 0) {
        return QStringLiteral("%1 needs HOST:PORT, not \"%2\"").arg(name, text);
    }
    QString host = text.left(colon);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const int port = text.mid(colon + 1).toInt(&ok);
    // The host is tested again because "[]" is empty once its brackets are gone.
    if (host.isEmpty() || !ok || port < 1 || port > 65535) {
        return QStringLiteral("%1 needs HOST:PORT with a port 1-65535, not \"%2\"").arg(name, text);
    }
    *hostOut = host;
    *portOut = port;
    return {};
}

// CheckCommand refuses a line for these commands. set-limits uses no sensor either but is not
// among them: CheckSetLimits refuses its line with a message of its own.
bool IsOffLine(Command command) {
    return command == Command::CalibrationHistory || command == Command::Certificate;
}

ParsedArguments ParseArguments(const QStringList& arguments) {
    return Parser(arguments).Run();
}

QString CommandName(Command command) {
    for (const CommandEntry& c : commands) {
        if (c.command == command) {
            return QLatin1String(c.name);
        }
    }
    // Command::None has no row in the table, so its name is empty.
    return {};
}

} // namespace cli
