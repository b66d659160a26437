/*
 * Turns one command line into one exit code and sends the reason for a failure to err through
 * Fail. RunCli parses the arguments, then lets help and version, the off-line commands and
 * set-limits return before a Session exists. For the commands that use the line, files and broker
 * options are checked first, so that bad input is refused before the line is opened. The session
 * is then configured, opened and handed to RunCommand. The exit code decides which text is
 * reported: the output's, the command's own or the session's.
 */
#include "cli/run.h"

#include "cli/commands.h"
#include "cli/exitcodes.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/session.h"

#include <QCoreApplication>

namespace cli {

namespace {

// Hands back the code it was given, so that a caller can print the reason and return in one
// statement.
int Fail(FILE* err, int code, const QString& message) {
    std::fprintf(err, "pelko-cli: %s\n", message.toLocal8Bit().constData());
    std::fflush(err);
    return code;
}

// A file reason names the file already, or is about a line of it.
QString FileMessage(const QString& file, const QString& reason) {
    return reason.contains(file) ? reason : QStringLiteral("%1: %2").arg(file, reason);
}

// Commands without a fileError parameter can explain a failure only through the session, which is
// why RunCli chooses the text by exit code afterwards.
int RunCommand(Session& session, const CliOptions& options, const params::ParaBlock& block,
               const BrokerOptions& broker, Output& out, FILE* err, QString* fileError) {
    switch (options.command) {
    case Command::Id:
        return RunId(session, out);
    case Command::GetParams:
        return RunGetParams(session, options, out, fileError);
    case Command::SendParams:
        return RunSendParams(session, options, block);
    case Command::Read:
        return RunRead(session, options, out);
    case Command::Record:
        return RunRecord(session, options, out);
    case Command::Profile:
        return RunProfile(session, out);
    case Command::Publish:
        return RunPublish(session, options, broker, err, fileError);
    case Command::SetLimits: // runs without a line
    case Command::CalibrationHistory:
    case Command::Certificate:
    case Command::None:
        break;
    }
    return EXIT_USAGE;
}

} // namespace

bool NeedsFonts(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const ParsedArguments parsed = ParseArguments(arguments);
    // A parse error or --help gives false, because RunCli then returns before it reaches the
    // certificate.
    return parsed.error.isEmpty() && parsed.options.command == Command::Certificate &&
           !parsed.options.help;
}

int RunCli(const QStringList& arguments, FILE* in, FILE* out, FILE* err) {
    const ParsedArguments parsed = ParseArguments(arguments);
    if (!parsed.error.isEmpty()) {
        return Fail(err, EXIT_USAGE, parsed.error + QStringLiteral(" (see pelko-cli --help)"));
    }
    const CliOptions& options = parsed.options;
    Output output(out);
    if (options.help || options.version) {
        const QString text =
            options.help
                ? UsageText()
                : QStringLiteral("pelko-cli %1\n").arg(QCoreApplication::applicationVersion());
        return output.Write(text.toLocal8Bit()) ? EXIT_OK : Fail(err, EXIT_FILE, output.Error());
    }

    if (IsOffLine(options.command)) {
        QString error, note;
        // Whatever IsOffLine accepts besides Certificate runs as the calibration history, so
        // another off-line command needs a branch of its own here.
        const int code = options.command == Command::Certificate
                             ? RunCertificate(options, &error)
                             : RunCalibrationHistory(options, output, &error, &note);
        if (!note.isEmpty()) {
            std::fprintf(err, "pelko-cli: %s\n", note.toLocal8Bit().constData());
        }
        // Finish runs even when the command failed, and an output error then takes the place of
        // the command's own code and reason.
        if (!output.Finish() || output.Failed()) {
            return Fail(err, EXIT_FILE, output.Error());
        }
        return code == EXIT_OK ? EXIT_OK : Fail(err, code, error);
    }

    // Zeroed, so that the commands that send no parameters still pass a defined block to
    // RunCommand.
    params::ParaBlock block{};
    if (options.command == Command::SendParams) {
        const params::ParaFileRead read = ReadParameterFile(options.file, in);
        if (!read.ok) {
            return Fail(err, EXIT_FILE, FileMessage(options.file, read.reason));
        }
        block = read.words;
    }

    BrokerOptions broker;
    if (options.command == Command::Publish || options.command == Command::SetLimits) {
        QString error;
        if (const int code = PrepareBroker(options, &broker, &error); code != EXIT_OK) {
            return Fail(err, code, error);
        }
    }
    if (options.command == Command::SetLimits) {
        QString error;
        int code = RunSetLimits(options, broker, in, output, &error);
        if (code == EXIT_OK && !output.Finish()) {
            code = EXIT_FILE;
        }
        // RunSetLimits gives EXIT_FILE both for an unreadable baseline, with a reason in error,
        // and for a failed write, without one. Output::Failed tells the two apart.
        if (code == EXIT_FILE && output.Failed()) {
            return Fail(err, code, output.Error());
        }
        return code == EXIT_OK ? EXIT_OK : Fail(err, code, error);
    }

    // From here on each return runs the destructor, which closes the line.
    Session session(options.line);
    if (const int code = session.Configure(); code != EXIT_OK) {
        return Fail(err, code, session.Message());
    }
    if (const int code = session.Open(); code != EXIT_OK) {
        return Fail(err, code, session.Message());
    }
    QString fileError;
    int code = RunCommand(session, options, block, broker, output, err, &fileError);
    // Finish stands first in the condition so that it also runs after a failed command; the
    // command's code is then kept.
    if (!output.Finish() && code == EXIT_OK) {
        code = EXIT_FILE; // the disk refused what the system had taken
    }
    if (code == EXIT_FILE) {
        return Fail(err, code,
                    output.Failed() ? output.Error() : FileMessage(options.file, fileError));
    }
    // For these two codes the reason is in fileError, although it concerns no file, so it is
    // printed without a file name.
    if (code == EXIT_BROKER || code == EXIT_QUEUE_BUSY) {
        return Fail(err, code, fileError);
    }
    if (code != EXIT_OK) {
        return Fail(err, code, session.Message());
    }
    return EXIT_OK;
}

} // namespace cli
