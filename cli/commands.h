#pragma once

// The commands of pelko-cli. Each runs on a session whose line is open and whose
// identification has come, writes its data to out and returns the exit code; a failure's
// message is left in the session, in out (EXIT_FILE for standard output) or, for files,
// in *error. Every reply written out has been checked to answer its request (EXIT_ECHO
// otherwise, and nothing of it is written).

#include "cli/broker.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/session.h"
#include "params/paramfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>

namespace cli {

// The identification text, one line, control characters shown as '?'.
int RunId(Session& session, Output& out);

// text with every control character (a terminal would act on it) replaced by '?'.
QString PrintableText(const QString& text);

// Upload (with --eeprom from the EEPROM into RAM first), then the set as a parameter
// file: written whole to options.file, or to out without a file.
int RunGetParams(Session& session, const CliOptions& options, Output& out, QString* error);

// A parameter file's words, read before the line opens so that a bad file never reaches
// the sensor: from options.file, or from in for "-".
params::ParaFileRead ReadParameterFile(const QString& file, FILE* in);

// Download of a parameter block read by ReadParameterFile (with --eeprom saved too).
int RunSendParams(Session& session, const CliOptions& options, const params::ParaBlock& block);

// Polled data frames as record file lines, header first: options.count frames (0: until
// Ctrl-C), one request every options.interval seconds. Output that cannot be written
// ends it.
int RunRead(Session& session, const CliOptions& options, Output& out);

// The sensor's automatic sending as record file lines, header first, every frame kept:
// until options.count frames, options.seconds or Ctrl-C; automatic sending is stopped
// however it ends; output that cannot be written (a reader gone) ends it at once.
int RunRecord(Session& session, const CliOptions& options, Output& out);

// The broker's address, credentials and TLS from the options, the password read from
// --password-file or PELKO_MQTT_PASSWORD; run before the line opens, so that a missing
// file never touches the sensor. EXIT_OK, or the exit code with the reason in *error.
int PrepareBroker(const CliOptions& options, BrokerOptions* broker, QString* error);

// Every data frame into the broker until options.count frames, options.seconds or
// Ctrl-C; the reason of a failure in *error.
int RunPublish(Session& session, const CliOptions& options, const BrokerOptions& broker, FILE* err,
               QString* error);

// The settings directory the program uses (or --settings): "" with the reason in *error
// when the named one is not there.
QString CliSettingsDirectory(const LineOptions& line, QString* error);

// The calibration history as a list: a header line, then one line a record, oldest first
// (tab-separated: number, time, what, outcome, sensor, reason); with --json one JSON
// array of the records as the history holds them. Lines of the file that are no record
// are passed over and counted in *note.
int RunCalibrationHistory(const CliOptions& options, Output& out, QString* error, QString* note);

// Record options.record's certificate written whole to options.file.
int RunCertificate(const CliOptions& options, QString* error);

// Control limits from the baseline of options.baseline or options.partsFile ("-": in),
// published retained with QoS 1 on PREFIX/NAME/limits, or with options.clear an empty
// retained message that removes them. Runs without a sensor line; done once the broker
// has acknowledged, within options.wait seconds (EXIT_BROKER otherwise). On success the
// topic and the message as one line on out.
int RunSetLimits(const CliOptions& options, BrokerOptions broker, FILE* in, Output& out,
                 QString* error);

// The profile of the last piece.
int RunProfile(Session& session, Output& out);

// The profile as printed: 150 lines "INDEX\tVALUE" (the sensor's tenths as a decimal
// with one place), then "MAX", "MIN" (as values in the same unit), "COUNT" (points the
// sensor measured) and "PP" (peak-to-peak of the data frame after it), each a line
// "NAME\tVALUE".
QByteArray FormatProfile(const double* profileBuf, uint16_t maxprof, uint16_t minprof,
                         uint16_t anzprof, double ppValue);

} // namespace cli
