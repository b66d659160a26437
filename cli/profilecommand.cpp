// profile: the program's profile transaction, printed instead of drawn.

#include "cli/commands.h"

#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/sensorparameters.h"

namespace cli {

namespace {

QByteArray OneDecimal(double value) {
    return QByteArray::number(value, 'f', 1);
}

} // namespace

QByteArray FormatProfile(const double* profileBuf, uint16_t maxprof, uint16_t minprof,
                         uint16_t anzprof, double ppValue) {
    QByteArray text;
    for (int i = 0; i < 150; ++i) {
        text += QByteArray::number(i) + '\t' + OneDecimal(profileBuf[i]) + '\n';
    }
    text += "MAX\t" + OneDecimal(maxprof / 10.0) + '\n';
    text += "MIN\t" + OneDecimal(minprof / 10.0) + '\n';
    text += "COUNT\t" + QByteArray::number(anzprof) + '\n';
    text += "PP\t" + OneDecimal(ppValue) + '\n';
    return text;
}

int RunProfile(Session& session, Output& out) {
    link::GetProfile(session.ReplyCheck());
    // The program draws what came and shows a time-out per missing block; a script gets
    // the whole profile or none.
    if (session.Failed()) {
        return session.FailureExit();
    }
    const link::TransferState& t = link::transfer;
    const QByteArray text = FormatProfile(t.profileBuf, t.maxprof, t.minprof, t.anzprof,
                                          params::measuredData.dataPPDouble);
    return out.Write(text) ? EXIT_OK : EXIT_FILE;
}

} // namespace cli
