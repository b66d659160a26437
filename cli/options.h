#pragma once

// The command line of pelko-cli:
//   pelko-cli [line options] COMMAND [command arguments and options]
// Options may stand before or after the command, as "--name VALUE" or "--name=VALUE".

#include "spc/rules.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace cli {

enum class Command {
    None,
    Id,
    GetParams,
    SendParams,
    Read,
    Record,
    Profile,
    Publish,
    SetLimits,
    CalibrationHistory, // no line: the calibration history of the settings directory
    Certificate,        // no line: one record's certificate as a PDF
};

// Whether a command works on the settings directory only and opens no line.
bool IsOffLine(Command command);

// How the sensor is reached: the program's connection settings, or a line named on the
// command line.
enum class LineKind { Settings, Tcp, Serial };

struct LineOptions {
    LineKind kind = LineKind::Settings;
    QString host; // --tcp HOST:PORT
    int port = 0;
    QString device;            // --serial DEVICE, as given (resolved when the line opens)
    uint16_t baudIndex = 1;    // --baud RATE as its index; 19200 unless given
    QString settingsDirectory; // --settings DIR; empty: the program's settings directory
};

struct CliOptions {
    bool help = false;
    bool version = false;
    LineOptions line;
    Command command = Command::None;
    QString file;        // get-params [FILE], send-params FILE, certificate N FILE
    bool json = false;   // calibration-history --json
    int record = 0;      // certificate N: the record's number
    bool eeprom = false; // get-params, send-params --eeprom
    // read and record: frames to take; 0 = until stopped (Ctrl-C, --seconds).
    int count = 1;
    double interval = 1.0;  // read --interval, seconds from one request to the next
    bool triggered = false; // record --triggered
    double seconds = 0.0;   // record, publish --seconds; 0 = no limit
    bool intervalGiven = false;
    // publish
    QString brokerHost; // --broker HOST:PORT
    int brokerPort = 0;
    QString sensorName; // --sensor-name; empty: from the identification text
    QString topicPrefix = QStringLiteral("pelko");
    QString username;     // --username
    QString passwordFile; // --password-file; else PELKO_MQTT_PASSWORD, if set
    QString cafile;       // --cafile: TLS with this certificate authority
    QString queueDir;     // --queue-dir; empty: the user's state directory
    // --queue-frames: an hour of a sensor sending 100 frames a second.
    int64_t queueFrames = 360000;
    bool insecurePassword = false; // --insecure-password: a password over plain TCP
    double quietAfter = 60.0;      // --quiet-after: seconds without a frame; 0 = never quiet
    double drainSeconds = 10.0;    // --drain-seconds: for the broker to take what waits at the end
    // set-limits (the broker options above too)
    QString baseline;  // --baseline: the parts as typed, "85.1,85.3 85.2"
    QString partsFile; // --parts: a file of parts, "-" standard input
    int last = 0;      // --last N: only the newest N parts; 0 all
    spc::RuleSet rules = spc::RuleSet::Default(); // --rules
    double wait = 10.0; // --wait: seconds for the broker to take the limits
    bool clear = false; // --clear: the limits removed from the broker
};

struct ParsedArguments {
    CliOptions options;
    QString error; // empty when the command line is sound
};

// Parses the arguments after the program name. --help and --version win over everything
// else and need no command; otherwise a command is required, each option must belong to
// the command given, and values must be in range (a TCP port 1-65535, a baud rate of the
// sensor: 9600, 19200, 38400, 57600 or 115200, counts 0 or more, times 0 or more).
ParsedArguments ParseArguments(const QStringList& arguments);

// HOST:PORT, with an IPv6 address in brackets ("[::1]:5000"), as option `name` takes it:
// empty with *host and *port set, else the message.
QString ParseHostPort(const QString& name, const QString& text, QString* host, int* port);

// The command's name as typed ("get-params").
QString CommandName(Command command);

// The text of --help: usage, commands, options and the exit codes.
QString UsageText();

} // namespace cli
