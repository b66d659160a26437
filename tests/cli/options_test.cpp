// The command line of pelko-cli: what each form gives, and the one message for each
// mistake.

#include "cli/options.h"
#include "cli/session.h"
#include "link/frame.h"

#include <gtest/gtest.h>

namespace {

// A row pairs one command line with the checks that belong to it. A row looks only at the fields
// it is about, so a field it leaves out is not covered by it.
struct Accepted {
    QStringList args;
    // A function instead of a whole expected CliOptions lets a row compare a few fields, so a new
    // option with its own default needs no change in the old rows.
    std::function<void(const cli::CliOptions&)> check;
};

// Every row must parse without an error. The rows also vary the form: options before or after the
// command, and values after a space or after "=".
TEST(CliOptions, AcceptedForms) {
    using cli::Command;
    using cli::LineKind;
    const Accepted cases[] = {
        {{"id"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.command, Command::Id);
             // With neither --tcp nor --serial the kind is Settings, which is not an error: the
             // parser leaves the line to be taken from elsewhere.
             EXPECT_EQ(o.line.kind, LineKind::Settings);
         }},
        {{"--tcp", "sensor-7.line3:10001", "id"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.line.kind, LineKind::Tcp);
             EXPECT_EQ(o.line.host, "sensor-7.line3");
             EXPECT_EQ(o.line.port, 10001);
         }},
        {{"id", "--tcp=[::1]:5000"},
         [](const cli::CliOptions& o) {
             // The brackets keep the colons of an IPv6 address apart from the one before the port.
             // They are taken off, so host holds "::1" and not "[::1]".
             EXPECT_EQ(o.line.host, "::1");
             EXPECT_EQ(o.line.port, 5000);
         }},
        {{"--serial", "ttyUSB0", "get-params"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.line.kind, LineKind::Serial);
             // The device name is kept as typed: no "/dev/" is put in front of it here.
             EXPECT_EQ(o.line.device, "ttyUSB0");
             EXPECT_EQ(o.line.baudIndex, 1); // 19200, the sensor's start value
             EXPECT_EQ(o.file, "");
         }},
        {{"--serial", "/dev/ttyS1", "--baud", "115200", "get-params", "out.ini", "--eeprom"},
         [](const cli::CliOptions& o) {
             // baudIndex is a place counted from 0 in the list 9600, 19200, 38400, 57600, 115200,
             // so 115200 gives 4 and the 9600 of the next row gives 0. A rate put in the middle of
             // that list would shift the numbers expected here.
             EXPECT_EQ(o.line.baudIndex, 4);
             EXPECT_EQ(o.file, "out.ini");
             EXPECT_TRUE(o.eeprom);
         }},
        {{"--baud=9600", "--serial=/dev/ttyS1", "send-params", "-"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.line.baudIndex, 0);
             // A lone "-" is an argument, not an option, although "-x" is refused as an unknown
             // option.
             EXPECT_EQ(o.file, "-");
             EXPECT_FALSE(o.eeprom);
         }},
        {{"--settings", "/etc/pelko", "profile"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.command, Command::Profile);
             EXPECT_EQ(o.line.settingsDirectory, "/etc/pelko");
         }},
        {{"read"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.command, Command::Read);
             // The default count depends on the command: 1 for read, but 0 for record and publish.
             EXPECT_EQ(o.count, 1);
             EXPECT_EQ(o.interval, 1.0);
         }},
        {{"read", "--count=0", "--interval", "0.25"},
         [](const cli::CliOptions& o) {
             // A 0 that was typed must survive as 0 and not be replaced by read's default of 1.
             EXPECT_EQ(o.count, 0);
             // Fractions such as 0.25, 0.5 and 2.5 are exact in binary, so comparing them with
             // EXPECT_EQ is sound.
             EXPECT_EQ(o.interval, 0.25);
         }},
        {{"record", "--triggered"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.command, Command::Record);
             EXPECT_TRUE(o.triggered);
             EXPECT_EQ(o.count, 0); // until stopped
             EXPECT_EQ(o.seconds, 0.0);
         }},
        {{"--seconds", "2.5", "record", "--count", "10", "--triggered"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.count, 10);
             // record takes --count and --seconds together, while publish refuses the pair with a
             // message of its own.
             EXPECT_EQ(o.seconds, 2.5);
         }},
        {{"publish", "--broker", "mqtt.plant:1883"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.command, Command::Publish);
             EXPECT_EQ(o.brokerHost, "mqtt.plant");
             EXPECT_EQ(o.brokerPort, 1883);
             EXPECT_TRUE(o.triggered); // the sensor's own sending unless polled
             EXPECT_EQ(o.count, 0);
             EXPECT_EQ(o.topicPrefix, "pelko");
             // publish accepts a missing sensor name and leaves it empty; set-limits refuses to go
             // on without one.
             EXPECT_EQ(o.sensorName, "");
             EXPECT_EQ(o.queueFrames, 360000);
         }},
        {{"publish", "--broker=[::1]:8883", "--interval", "0.5", "--count", "9", "--sensor-name",
          "line3", "--topic-prefix", "plant2/gloss", "--username", "gloss", "--password-file",
          "/etc/pelko/pw", "--cafile", "/etc/pelko/ca.pem", "--queue-frames", "50"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.brokerHost, "::1");
             // No option here names triggered. The row above has no --interval and gets true; this
             // one asks for an interval of 0.5 and is polled.
             EXPECT_FALSE(o.triggered);
             EXPECT_EQ(o.interval, 0.5);
             EXPECT_EQ(o.count, 9);
             EXPECT_EQ(o.sensorName, "line3");
             // The prefix may have several levels parted by "/", which the sensor name may not:
             // "a/b" is refused there. A level such as "+" is refused in the prefix too.
             EXPECT_EQ(o.topicPrefix, "plant2/gloss");
             EXPECT_EQ(o.username, "gloss");
             // The options hold the path of the password file, not the password read from it.
             EXPECT_EQ(o.passwordFile, "/etc/pelko/pw");
             EXPECT_EQ(o.cafile, "/etc/pelko/ca.pem");
             EXPECT_EQ(o.queueFrames, 50);
         }},
        {{"set-limits", "--broker", "mqtt.plant:1883", "--sensor-name", "line3", "--baseline",
          "85.1,85.3 85.2"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.command, Command::SetLimits);
             EXPECT_EQ(o.brokerHost, "mqtt.plant");
             // The baseline stays the text that was typed, with its comma and its space; it is not
             // turned into numbers in the options. A blank text is still refused at this stage.
             EXPECT_EQ(o.baseline, "85.1,85.3 85.2");
             // Leaving --rules out gives the default set, which is not the same as "--rules none",
             // where the set is empty.
             EXPECT_EQ(o.rules, spc::RuleSet::Default());
             EXPECT_EQ(o.wait, 10.0);
             // 0 means that --last was not given. It cannot be mistaken for a typed value, because
             // less than 2 is refused.
             EXPECT_EQ(o.last, 0);
             EXPECT_FALSE(o.clear);
         }},
        {{"--settings", "/tmp/s", "set-limits", "--broker=h:1", "--sensor-name=line3", "--parts",
          "-", "--last", "50", "--rules", "1 3,7", "--wait", "2.5", "--topic-prefix", "plant2"},
         [](const cli::CliOptions& o) {
             EXPECT_EQ(o.partsFile, "-");
             EXPECT_EQ(o.last, 50);
             // Rule numbers may be parted by blanks or commas, also mixed: "1 3,7" gives rules 1,
             // 3 and 7.
             EXPECT_EQ(o.rules, spc::RuleSet().With(1).With(3).With(7));
             EXPECT_EQ(o.wait, 2.5);
             EXPECT_EQ(o.topicPrefix, "plant2");
         }},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "line3", "--clear"},
         [](const cli::CliOptions& o) { EXPECT_TRUE(o.clear); }},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "line3", "--parts", "p", "--rules",
          "none"},
         [](const cli::CliOptions& o) { EXPECT_TRUE(o.rules.Empty()); }},
        {{"--help"}, [](const cli::CliOptions& o) { EXPECT_TRUE(o.help); }},
        {{"bogus", "-h"}, [](const cli::CliOptions& o) { EXPECT_TRUE(o.help); }},
        {{"--version"}, [](const cli::CliOptions& o) { EXPECT_TRUE(o.version); }},
    };
    for (const Accepted& c : cases) {
        // The trace puts the command line into each failure message, also for those raised inside
        // the row's check, which would otherwise show only a field.
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const cli::ParsedArguments parsed = cli::ParseArguments(c.args);
        // The check below runs even when this fails, so one run shows both the unexpected message
        // and the fields that came out wrong.
        EXPECT_EQ(parsed.error, QString());
        c.check(parsed.options);
    }
}

// An unknown command is refused here, yet "bogus -h" passes above: a request for help goes before
// the mistake. Several rows sit just outside a limit, such as ports 0 and 65536, --last 1 and
// --wait 0, so moving a limit by one step shows.
TEST(CliOptions, MistakesAreRefusedWithTheirReason) {
    const struct {
        QStringList args;
        const char* error;
    } cases[] = {
        {{}, "no command given"},
        {{"--tcp", "host:1"}, "no command given"},
        {{"bogus"}, "unknown command \"bogus\""},
        {{"id", "--bogus"}, "unknown option --bogus"},
        {{"-x", "id"}, "unknown option -x"},
        {{"id", "extra"}, "unexpected argument \"extra\""},
        {{"get-params", "a.ini", "b.ini"}, "unexpected argument \"b.ini\""},
        {{"id", "--eeprom"}, "--eeprom is not an option of id"},
        {{"send-params"}, "send-params needs the parameter file to send"},
        {{"--tcp", "host", "id"}, "--tcp needs HOST:PORT, not \"host\""},
        {{"--tcp", ":5000", "id"}, "--tcp needs HOST:PORT, not \":5000\""},
        {{"--tcp", "host:0", "id"}, "--tcp needs HOST:PORT with a port 1-65535, not \"host:0\""},
        {{"--tcp", "host:65536", "id"},
         "--tcp needs HOST:PORT with a port 1-65535, not \"host:65536\""},
        {{"--tcp", "h:1", "--serial", "ttyS0", "id"}, "give one line only: --tcp or --serial"},
        {{"--serial", "", "id"}, "--serial needs a device"},
        {{"--serial", "ttyS0", "--baud", "14400", "id"},
         "--baud must be 9600, 19200, 38400, 57600 or 115200, not \"14400\""},
        {{"--baud", "9600", "id"}, "--baud goes with --serial"},
        {{"--tcp", "h:1", "--baud", "9600", "id"}, "--baud goes with --serial"},
        {{"id", "--eeprom=1"}, "--eeprom takes no value"},
        {{"--settings", "", "id"}, "--settings needs a directory"},
        {{"record"}, "record needs --triggered (for polled frames use read)"},
        {{"read", "--triggered"}, "--triggered is not an option of read"},
        {{"record", "--triggered", "--interval", "1"}, "--interval is not an option of record"},
        {{"id", "--count", "3"}, "--count is not an option of id"},
        {{"read", "--count", "-1"}, "--count needs a whole number 0 or more, not \"-1\""},
        {{"read", "--count", "2x"}, "--count needs a whole number 0 or more, not \"2x\""},
        {{"read", "--interval", "nan"}, "--interval needs seconds from 0 to 604800, not \"nan\""},
        {{"record", "--triggered", "--seconds", "-1"},
         "--seconds needs seconds from 0 to 604800, not \"-1\""},
        {{"read", "--count"}, "--count needs a value"},
        {{"publish", "--broker", "h:1", "--count", "5", "--seconds", "3"},
         "give --seconds or --count, not both"},
        {{"publish", "--broker", "h:1", "--topic-prefix", "a/+/b"},
         "--topic-prefix may hold only letters, digits, '-', '_' and '.'"},
        {{"record", "--triggered", "--broker", "h:1"}, "--broker is not an option of record"},
        {{"set-limits", "--sensor-name", "l", "--baseline", "1,2"},
         "set-limits needs --broker HOST:PORT"},
        {{"set-limits", "--broker", "h:1", "--baseline", "1,2"},
         "set-limits needs --sensor-name NAME, the name the sensor publishes as"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l"},
         "set-limits needs the baseline: --baseline VALUES or --parts FILE (or --clear)"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--baseline", "1,2", "--parts",
          "p"},
         "give --baseline or --parts, not both"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--clear", "--rules", "1"},
         "--clear takes no parts and no rules"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--clear", "--parts", "p"},
         "--clear takes no parts and no rules"},
        {{"--tcp", "h:2", "set-limits", "--broker", "h:1", "--sensor-name", "l", "--clear"},
         "set-limits talks to the broker only, not to a sensor: it takes no --tcp or --serial"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--parts", "p", "--rules", "9"},
         "--rules: '9' is not a rule number from 1 to 8"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--parts", "p", "--last", "1"},
         "--last needs a whole number of parts, 2 or more, not \"1\""},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--parts", "p", "--wait", "0"},
         "--wait needs seconds more than 0, not \"0\""},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "a/b", "--parts", "p"},
         "--sensor-name may hold only letters, digits, '-', '_' and '.'"},
        {{"set-limits", "--broker", "h:1", "--sensor-name", "l", "--baseline", " "},
         "--baseline needs the parts' values"},
        {{"publish", "--broker", "h:1", "--baseline", "1,2"},
         "--baseline is not an option of publish"},
        {{"publish", "--broker", "h:1", "--password=x"},
         "--password is not taken on the command line, where others can read it: use "
         "--password-file or PELKO_MQTT_PASSWORD"},
    };
    for (const auto& c : cases) {
        // The whole message is compared, so rewording one in the parser means changing its row.
        // The options are not looked at, since a refused command line promises nothing about them.
        EXPECT_EQ(cli::ParseArguments(c.args).error, QString::fromUtf8(c.error))
            << c.args.join(' ').toStdString();
    }
}

TEST(CliOptions, HelpNamesEveryCommandAndExitCode) {
    const QString help = cli::UsageText();
    // The phrases are listed by hand and not taken from the parser: a new command is only covered
    // once it is added here. Their order and the layout around them are free.
    for (const char* word :
         {"id", "get-params", "send-params", "read [--count N] [--interval SECONDS]",
          "record --triggered [--count N] [--seconds S]", "publish --broker HOST:PORT",
          "set-limits --broker HOST:PORT --sensor-name NAME", "profile", "--tcp HOST:PORT",
          "--serial DEVICE", "--settings DIR"}) {
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
    }
    // The two spaces on each side tie the digit to a column of its own; a bare "2" would also be
    // found inside a longer number.
    for (const char* code : {"  0  ", "  2  ", "  3  ", "  4  ", "  5  ", "  6  ", "  7  "}) {
        EXPECT_TRUE(help.contains(QLatin1String(code))) << code;
    }
}

// What the second argument means depends on the order: a row for the vector orders, a block for
// the profile.
TEST(CliMessages, RequestsAreNamedWithTheirRowOrBlock) {
    EXPECT_EQ(cli::RequestText(link::ORD_GETVEC, 5), "ORD_GETVEC row 5");
    EXPECT_EQ(cli::RequestText(link::ORD_SENDVEC, 30), "ORD_SENDVEC row 30");
    EXPECT_EQ(cli::RequestText(link::ORD_GETPROFILE, 9), "ORD_GETPROFILE block 9");
    // An order with neither row nor block drops the second argument: the 7 does not appear in the
    // text.
    EXPECT_EQ(cli::RequestText(link::ORD_GETPARA, 7), "ORD_GETPARA");
    // A number without a known name still gives a readable text instead of an empty one.
    EXPECT_EQ(cli::RequestText(77, 0), "order 77");
}

} // namespace
