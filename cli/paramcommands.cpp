// id, get-params and send-params: the line check's identification and the parameter
// transfers of the program, with the parameter file the program reads and writes.

#include "cli/commands.h"

#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"

#include <QFile>

namespace cli {

namespace {

constexpr qint64 maxParameterInput = 1 << 20; // far more than 140 lines

} // namespace

QString PrintableText(const QString& text) {
    QString shown = text;
    for (QChar& c : shown) {
        if (c.category() == QChar::Other_Control) {
            c = QLatin1Char('?');
        }
    }
    return shown;
}

int RunId(Session& session, Output& out) {
    // The text comes from the sensor: an escape sequence in it must not reach a terminal.
    return out.Write(PrintableText(session.Identification()).toLocal8Bit() + '\n') ? EXIT_OK
                                                                                   : EXIT_FILE;
}

int RunGetParams(Session& session, const CliOptions& options, Output& out, QString* error) {
    link::transfer.target = options.eeprom ? link::EEPROM : link::RAM;
    link::GetPara(session.ReplyCheck());
    if (link::transfer.comecho == 0 || session.Failed()) {
        return session.FailureExit();
    }
    // The block from the variables alone: words 0-17 of the program's block may still hold
    // the last reply.
    params::ParaBlock block{};
    uint16_t pp[512] = {};
    params::CopyVarsToPP(params::sensorParameters, pp);
    std::copy(pp, pp + params::anzpara, block.begin());
    if (options.file.isEmpty()) {
        return out.Write(params::FormatParaFile(block.data())) ? EXIT_OK : EXIT_FILE;
    }
    const params::ParaFileWrite written = params::WriteParaFile(options.file, block.data());
    if (!written.ok) {
        *error = written.reason;
        return EXIT_FILE;
    }
    return EXIT_OK;
}

params::ParaFileRead ReadParameterFile(const QString& file, FILE* in) {
    if (file != QLatin1String("-")) {
        return params::ReadParaFile(file);
    }
    QFile input;
    if (!input.open(in, QIODevice::ReadOnly)) {
        params::ParaFileRead failed;
        failed.reason = QStringLiteral("Standard input cannot be read.");
        return failed;
    }
    return params::ParseParaFile(input.read(maxParameterInput));
}

int RunSendParams(Session& session, const CliOptions& options, const params::ParaBlock& block) {
    // The program's load of a file: the block, then the variables from it. The download
    // packs the table again from the variables, which gives the same words back; with an
    // evaluation mode other than 0 and 1 the block's own table words go out.
    std::copy(block.begin(), block.end(), params::wordBuffers.pp);
    params::CopyFileParatoVars(params::wordBuffers.pp, params::sensorParameters);
    link::transfer.target = options.eeprom ? link::EEPROM : link::RAM;
    link::SendPara();
    if (link::transfer.comecho == 0 || session.Failed()) {
        return session.FailureExit();
    }
    return EXIT_OK;
}

} // namespace cli
