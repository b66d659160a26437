/*
 * Runs the request and reply exchanges with the sensor through one shared set of frame buffers and
 * counters. An exchange builds the request in szWriteBuf, writes it, waits, and takes bytesToRead
 * at zero as a complete reply, which has to be decoded before the next exchange reuses the
 * buffers. Failure is not returned by the exchange steps but left in transfer.comecho, which
 * SetPopupTimeout clears, so a transfer of several steps tests it before going on.
 */
#include "link/transactions.h"

#include "link/com232.h"
#include "link/diagnostics.h"
#include "link/frame.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/reconnect.h"
#include "params/conversions.h"
#include "params/sensorparameters.h"
#include "ui/eventwait.h"

inline namespace pelko {
namespace link {

namespace {

constexpr double eepromSavePause = 0.5; // s for the sensor to write its EEPROM
constexpr double lineCheckPause = 0.1;  // s for a sensor that was sending to fall silent

// Builds the request for an order in szWriteBuf; the program-wide order follows it.
void Build(uint16_t ord, uint16_t index = 0) {
    // CheckEcho's error text and ReplyTaken read the order back from here, so it must match the
    // frame in szWriteBuf until the reply is dealt with.
    frameBuffers.order = ord;
    FillTxBuf(ord, index, 0, 0);
}

bool ReplyComplete() {
    return linkState.bytesToRead == 0;
}

// The reply just decoded into words passes the caller's check (or there is none).
bool ReplyTaken(const ReplyCheck& check, const uint16_t* words) {
    // An empty check converts to false and accepts the reply. The index comes out of the request
    // itself, so this must run before another Build.
    return !check || check(frameBuffers.order, DecodeWord(frameBuffers.szWriteBuf, 2), words);
}

// Words 2.. of a profile reply into the profile: blocks 0-8 carry points 16k .. 16k+15,
// block 9 points 144-149 and then maximum, minimum and point count as sent. Points are
// the sensor's tenths, stored divided by 10.
void StoreProfileBlock(int block, const uint16_t* databuf, TransferState& t) {
    // Block 2, for example, fills points 32 to 47, and a word of 253 is stored as 25.3.
    if (block < 9) {
        for (int j = 0; j < 16; ++j) {
            t.profileBuf[16 * block + j] = databuf[2 + j] / 10.0;
        }
        return;
    }
    for (int j = 0; j < 6; ++j) {
        t.profileBuf[144 + j] = databuf[2 + j] / 10.0;
    }
    // The six points take up words 2 to 7, so these values start at word 8.
    t.maxprof = databuf[8];
    t.minprof = databuf[9];
    t.anzprof = databuf[10];
}

} // namespace

void CheckEcho(int echoWords) {
    WaitReply(linkState.times.replyLimit);
    if (ReplyComplete() && IsValidEcho(frameBytes, echoWords)) {
        transfer.comecho = 1;
    } else {
        // A reply that never became complete is not counted as a wrong echo, though both cases end
        // in the time-out reaction.
        if (ReplyComplete()) {
            ++diagnostics.echoFailures;
            NoteLinkError(diagnostics,
                          QStringLiteral("wrong echo to order %1").arg(frameBuffers.order),
                          QDateTime::currentDateTime());
        }
        SetPopupTimeout();
    }
}

void Befehl3plus4(const ReplyCheck& check) {
    FlushSerialQueues();
    WriteFrame();
    WaitReply(linkState.times.replyLimit);
    if (!ReplyComplete()) {
        SetPopupTimeout();
        return;
    }
    GetRxBufPara();
    // The words are already in pp here, but a refused reply must not get as far as CopyPPtoVars,
    // which would change the parameter variables.
    if (!ReplyTaken(check, params::wordBuffers.pp)) {
        SetPopupTimeout();
        return;
    }
    if (params::CopyPPtoVars() == params::ReplyKind::TeachRowOutOfRange) {
        SetPopupTimeout();
    }
}

void GetDataFrame() {
    FlushSerialQueues();
    WriteFrame();
    WaitReply(linkState.times.replyLimit);
}

void SendPara() {
    // Ends a live loop that is still under way as soon as control returns to GetData.
    transfer.poll = 0;
    Panels().GetPanelValues();
    params::CopyVarsToPP();
    FlushSerialQueues();
    Build(ORD_SENDPARA);
    WriteFrame();
    CheckEcho(EchoWords(ORD_SENDPARA, 0));
    if (transfer.comecho == 0) {
        return;
    }
    for (uint16_t row = 0; row < params::anzVec; ++row) {
        // Events are handled before Build, not after it: a handler that starts an exchange of its
        // own would otherwise replace the request before it is written.
        ui::ProcessSystemEvents();
        Build(ORD_SENDVEC, row);
        WriteFrame();
        CheckEcho(EchoWords(ORD_SENDVEC, 0));
        if (transfer.comecho == 0) {
            return;
        }
    }
    // Reached only when the parameters and all rows were echoed, so a download that broke off is
    // never saved to the EEPROM.
    if (transfer.target == EEPROM) {
        Build(ORD_SAVEEEPROM);
        WriteFrame();
        CheckEcho(EchoWords(ORD_SAVEEEPROM, 0));
        // The sensor is busy writing its EEPROM, answered or not.
        ui::Pause(eepromSavePause);
    }
}

void GetPara(const ReplyCheck& check) {
    transfer.poll = 0;
    // Befehl3plus4 does not set comecho on success, so a 0 left by an earlier failure would stop
    // this upload at its first test.
    transfer.comecho = 1;
    FlushSerialQueues();
    if (transfer.target == EEPROM) {
        Build(ORD_LOADEEPROM);
        WriteFrame();
        CheckEcho(EchoWords(ORD_LOADEEPROM, 0));
        if (transfer.comecho == 0) {
            return;
        }
    }
    Build(ORD_GETPARA);
    Befehl3plus4(check);
    if (transfer.comecho == 0) {
        return;
    }
    for (uint16_t row = 0; row < params::anzVec; ++row) {
        Build(ORD_GETVEC, row);
        Befehl3plus4(check);
        if (transfer.comecho == 0) {
            return;
        }
    }
    Panels().ShowReceivedSet();
}

void GetData() {
    Panels().HideProfileChart();
    FlushSerialQueues();
    transfer.poll = 1;
    while (transfer.poll == 1) {
        // Built anew in each round, because an event handled between two frames may have put
        // another order into the shared buffer.
        Build(ORD_GETDATA);
        GetDataFrame();
        if (ReplyComplete()) {
            GetRxBufData();
            params::CopyDatatoVars();
            Panels().SetPanelData();
            Panels().ShowGraph();
        } else {
            // This clears poll, which is what ends the loop; the pause below still runs once more.
            SetPopupTimeout();
        }
        ui::Pause(liveLoopPause);
    }
}

void GetProfile(const ReplyCheck& check) {
    transfer.poll = 0;
    FlushSerialQueues();
    for (uint16_t block = 0; block < 10; ++block) {
        Build(ORD_GETPROFILE, block);
        GetDataFrame();
        if (ReplyComplete()) {
            GetRxBufData();
        }
        // The check needs decoded words, so decoding comes first. Completeness is tested again
        // because databuf still holds the previous block's words when no reply came.
        if (ReplyComplete() && ReplyTaken(check, params::wordBuffers.databuf)) {
            StoreProfileBlock(block, params::wordBuffers.databuf, transfer);
        } else {
            // The points of a failed block keep their earlier values in profileBuf, and the loop
            // goes on with the next block.
            SetPopupTimeout();
        }
        ui::ProcessSystemEvents();
    }
    Panels().ShowProfile();
    // This reply is decoded into databuf too, which is free by now because the profile points have
    // been copied to profileBuf.
    Build(ORD_GETDATA);
    GetDataFrame();
    if (ReplyComplete()) {
        GetRxBufData();
    }
    if (ReplyComplete() && ReplyTaken(check, params::wordBuffers.databuf)) {
        params::CopyDatatoVars();
        Panels().SetPanelData();
    } else {
        SetPopupTimeout();
    }
}

void StopAutoSend() {
    Build(ORD_AUTOSEND, 0);
    FlushSerialQueues();
    WriteFrame();
    // No reply comes to this order: what the sensor still sends is to be dropped, not
    // taken as the reply of a request.
    if (IsTcpLink()) {
        // At zero, and while autoSending is off, ClientTCPCB reads arriving bytes into a scratch
        // buffer and counts them as unsolicited. ReplyComplete is then true without a reply, so
        // nothing may be decoded until another request has been sent.
        linkState.bytesToRead = 0;
    }
}

QString IdentificationText(const uint8_t* reply) {
    int n = 0;
    // The bound is tested before the byte is read, so a reply without a zero byte stops at
    // frameBytes; one that starts with zero gives an empty text.
    while (n < static_cast<int>(frameBytes) && reply[n] != 0) {
        ++n;
    }
    return QString::fromLatin1(reinterpret_cast<const char*>(reply), n);
}

bool ReadIdentification() {
    if (!AskIdentification()) {
        SetPopupTimeout();
        return false;
    }
    // The line counts as proven only once an identification reply has come in completely.
    NoteLineProven();
    return true;
}

bool AskIdentification() {
    LinkState& s = linkState;
    StopAutoSend();
    ui::Pause(lineCheckPause);
    Build(ORD_GETVERSION);
    // Flushing after the pause also drops what arrived during it, so late bytes are not taken for
    // the start of the identification.
    FlushSerialQueues();
    if (IsTcpLink()) {
        WriteFrameWithin(s.times.lineCheckTcpWriteMs);
        WaitReply(s.times.lineCheckTcpLimit);
    } else {
        s.dataSize = 0;
        WriteFrame();
        WaitReply(s.times.replyLimit);
    }
    if (!ReplyComplete()) {
        return false;
    }
    // A copy of the whole frame, including bytes after the first zero, which the status text
    // leaves out; later replies in szReadBuf do not change it.
    transfer.version = QByteArray(reinterpret_cast<const char*>(frameBuffers.szReadBuf),
                                  static_cast<int>(frameBytes));
    Panels().ShowStatus(IdentificationText(frameBuffers.szReadBuf));
    return true;
}

void CheckComLine() {
    if (!ReadIdentification()) {
        return;
    }
    // The result of the upload is not tested: LineCheckPassed depends on the identification alone.
    GetPara();
    Panels().LineCheckPassed();
}

} // namespace link
} // namespace pelko
