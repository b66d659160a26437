/*
 * Sends the reduced table frame by frame, each one waiting for its echo: first all page frames,
 * then the word frames that fill those pages. The first frame that fails ends the transfer through
 * Stopped, which tells the panel and gives the caller the count and the reason.
 */
#include "calibration/tabletransfer.h"

#include "ui/eventwait.h"
#include "calibration/calibpanels.h"
#include "calibration/calibstate.h"
#include "calibration/calibtable.h"
#include "link/com232.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/transactions.h"

#include <QString>

namespace calibration {

namespace {

constexpr int pageEchoWords = 2;  // order and address
constexpr int wordEchoWords = 17; // order, address, count, 13 words

void ShowFrame(int frame) {
    Panels().ShowTransferProgress(
        QStringLiteral("Frame %1 of %2").arg(frame).arg(transferFrames));
}

// frame counts from 1 over both kinds and was not echoed itself, so frame - 1 were: a stop at
// frame 5 reports the 4 page frames.
TransferResult Stopped(int frame, const char* why) {
    Panels().ShowTransferProgress(
        QStringLiteral("Stopped at frame %1 of %2").arg(frame).arg(transferFrames));
    return {frame - 1, QStringLiteral("stopped at frame %1 of %2: %3")
                           .arg(frame)
                           .arg(transferFrames)
                           .arg(QLatin1String(why))};
}

} // namespace

TransferResult SaveCalibData(int toFactory) {
    CalibrationState& s = calibrationState;
    // Must come before the word frames, which are filled from biasBuf1001.
    ReduceCalibrationTable(s.biasBuf, s.biasBuf1001);
    const uint16_t firstPage = toFactory == 1 ? factoryFirstPage : otherSystemFirstPage;

    link::FlushSerialQueues();
    link::frameBuffers.order = link::ORD_CALIBPAGE;
    // Page addresses step by 256 words: for the factory table 0x1B00, 0x1C00, 0x1D00 and 0x1E00.
    for (int page = 0; page < tablePages; ++page) {
        ShowFrame(page + 1);
        link::FillTxBuf(link::ORD_CALIBPAGE, 0, static_cast<uint16_t>(firstPage + page * pageWords),
                        0);
        link::WriteFrame();
        link::CheckEcho(pageEchoWords);
        if (link::transfer.comecho == 0) {
            return Stopped(page + 1, "the sensor did not echo the page frame");
        }
        // The sensor switches its page meanwhile and must not be handed anything else.
        ui::SleepWithoutEvents(pageSwitchPause);
    }

    link::frameBuffers.order = link::ORD_CALIBWRITE;
    for (int p = 0; p < wordFrames; ++p) {
        // Numbering goes on after the page frames: p = 0 is frame 5, p = 76 is frame 81.
        const int frame = tablePages + p + 1;
        ShowFrame(frame);
        // index is the place in biasBuf1001 and also the offset from the table's first address.
        // The last frame, p = 76, has index 988 and covers words 988 to 1000, for the factory
        // table addresses 0x1EDC to 0x1EE8.
        const auto index = static_cast<uint16_t>(p * wordsPerFrame);
        link::FillTxBuf(link::ORD_CALIBWRITE, index, static_cast<uint16_t>(firstPage + index),
                        wordsPerFrame, s.biasBuf1001);
        link::WriteFrame();
        // A frame that went out short is given up before waiting for an echo.
        if (link::linkState.nBytesW != link::frameBytes) {
            link::SetPopupTimeout();
            return Stopped(frame, "the word frame was not written whole");
        }
        link::CheckEcho(wordEchoWords);
        if (link::transfer.comecho == 0) {
            return Stopped(frame, "the sensor did not echo the word frame");
        }
    }
    Panels().ShowTransferProgress(
        QStringLiteral("%1 of %1 frames sent").arg(transferFrames));
    return {transferFrames, QString()};
}

} // namespace calibration
