// read and record --triggered: data frames printed as the lines of a record file, polled
// as the recorder's timed recording asks for them, or as the sensor sends them by itself
// as in its triggered recording.

#include "cli/commands.h"

#include "cli/interrupt.h"
#include "link/autosend.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"
#include "recorder/recordfile.h"
#include "ui/eventwait.h"
#include "ui/timer.h"

#include <QDateTime>
#include <QTimer>

namespace cli {

namespace {

// The frame in databuf into the measured values and out as a record line.
bool PrintFrame(Output& out) {
    params::CopyDatatoVars();
    return out.Write(recorder::RecordDataLine(QDateTime::currentDateTime(), params::measuredData));
}

bool Enough(const CliOptions& options, int taken) {
    return options.count > 0 && taken >= options.count;
}

} // namespace

int RunRead(Session& session, const CliOptions& options, Output& out) {
    if (!out.Write(recorder::RecordHeaderLine())) {
        return EXIT_FILE;
    }
    StopOnSignal stop;
    StopWhenReaderGone readerGone(out);
    const link::ReplyCheck check = session.ReplyCheck();
    link::transfer.poll = 1;
    int taken = 0;
    while (link::transfer.poll == 1) {
        const double start = ui::Timer();
        link::frameBuffers.order = link::ORD_GETDATA;
        link::FillTxBuf(link::ORD_GETDATA, 0, 0, 0);
        link::GetDataFrame();
        if (link::linkState.bytesToRead != 0) {
            // The recorder writes the last values again and ends; a script gets no line of
            // values that were not measured.
            link::SetPopupTimeout();
            return session.FailureExit();
        }
        link::GetRxBufData();
        if (!check(link::ORD_GETDATA, 0, params::wordBuffers.databuf)) {
            link::SetPopupTimeout();
            return session.FailureExit();
        }
        if (!PrintFrame(out)) {
            return EXIT_FILE;
        }
        if (Enough(options, ++taken)) {
            break;
        }
        // The interval counts from the start of the request, as in the timed recording.
        const double left = options.interval - (ui::Timer() - start);
        if (left > 0.0) {
            ui::WaitUntil([] { return link::transfer.poll == 0; }, left);
        }
    }
    return out.Failed() ? EXIT_FILE : EXIT_OK;
}

int RunRecord(Session& session, const CliOptions& options, Output& out) {
    if (!out.Write(recorder::RecordHeaderLine())) {
        return EXIT_FILE;
    }
    StopOnSignal stop;
    StopWhenReaderGone readerGone(out);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { link::transfer.poll = 0; });
    if (options.seconds > 0.0) {
        limit.start(static_cast<int>(options.seconds * 1000.0));
    }
    link::StartAutoSend();
    link::transfer.poll = 1;
    int taken = 0;
    while (link::transfer.poll == 1) {
        link::WaitAutoSendFrame();
        if (link::linkState.bytesToRead != 0) {
            continue; // stopped while waiting, or not one whole frame
        }
        link::GetRxBufData();
        if (params::wordBuffers.databuf[0] != link::ECHO_HEAD) {
            continue;
        }
        if (!PrintFrame(out)) {
            break;
        }
        if (Enough(options, ++taken)) {
            link::transfer.poll = 0;
        }
    }
    if (session.Failed() || out.Failed()) {
        // Nobody takes the lines any more, or the line failed: the sensor must not go on
        // sending, and nothing is waited for.
        link::StopAutoSend();
        return out.Failed() ? EXIT_FILE : session.FailureExit();
    }
    // Also after Ctrl-C or the time limit: every frame the sensor sent before it took the
    // stop order belongs to the recording, those still on their way included, up to the
    // count asked for.
    link::EndAutoSend();
    while (link::WaitAutoSendTail()) {
        link::GetRxBufData();
        if (!Enough(options, taken) && params::wordBuffers.databuf[0] == link::ECHO_HEAD) {
            if (!PrintFrame(out)) {
                return EXIT_FILE;
            }
            ++taken;
        }
    }
    return session.Failed() ? session.FailureExit() : EXIT_OK;
}

} // namespace cli
