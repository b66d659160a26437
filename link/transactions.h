#pragma once

// The conversations with the sensor that the operator starts, and the exchange steps the
// calibration, recorder and monitor use for their own sequences. Each sends its requests
// in a fixed order through the line in use (com232.h), checks each reply before the next
// request, and hands its results to the panels through link::Panels(). A failed exchange
// ends in SetPopupTimeout ("TIMEOUT", poll = 0, comecho = 0, the interface panel).

#include <QString>

#include <cstdint>
#include <functional>

inline namespace pelko {
namespace link {

// --- Exchange steps --------------------------------------------------------------------

// A check of each reply an upload or a profile takes, for a caller that must take nothing
// but the reply to its own request (pelko-cli): it gets the order and word 2 of the
// request and the reply's decoded words. false refuses the reply: nothing of it is taken
// and the exchange fails as a missing reply does (SetPopupTimeout). Without a check every
// complete reply is taken, as the program does.
using ReplyCheck = std::function<bool(uint16_t order, uint16_t index, const uint16_t* words)>;

// After the caller has written a request: waits for the reply (3.0 s) and applies the
// echo rule over echoWords words. comecho = 1 on a valid echo; a missing, short, long or
// wrong reply calls SetPopupTimeout.
void CheckEcho(int echoWords);
// For the ORD_GETPARA or ORD_GETVEC request already built in szWriteBuf: serial flush,
// write, wait (3.0 s); a complete reply is decoded into pp and the parameter variables.
// A missing reply, and a teach-row reply for a row outside the table (31 or more, which
// cannot answer a request for rows 0-30 and writes nothing), call SetPopupTimeout.
// comecho is not set on success. A reply the check refuses is taken as none.
void Befehl3plus4(const ReplyCheck& check = {});
// For the request already built in szWriteBuf: serial flush, write, wait (3.0 s); nothing
// is decoded. The caller tests bytesToRead = 0 and decodes with GetRxBufData.
void GetDataFrame();

// --- Transactions ----------------------------------------------------------------------

// Download: the panel values, ORD_SENDPARA, ORD_SENDVEC for rows 0-30 (events are handled
// before each row), and with target EEPROM ORD_SAVEEEPROM and a 0.5 s pause. Stops at the
// first failed echo.
void SendPara();
// Upload: with target EEPROM ORD_LOADEEPROM first, then ORD_GETPARA and ORD_GETVEC for
// rows 0-30; when all came, the panels show the set (ShowReceivedSet). Stops at the first
// failure, leaving what came so far in the variables. check: see ReplyCheck.
void GetPara(const ReplyCheck& check = {});
// The pause of the live loop between two frames, in seconds.
inline constexpr double liveLoopPause = 0.010;

// The live loop: ORD_GETDATA, frame to the displays and the chart, a 10 ms pause, again,
// while poll = 1. Stopping (poll = 0) ends it after the frame under way; a missing frame
// ends it with SetPopupTimeout.
void GetData();
// The profile of the last piece: ORD_GETPROFILE for blocks 0-9 (a block that fails shows
// the time-out and the rest are still asked for), ShowProfile, then one data frame.
// check: see ReplyCheck; a refused block fails as a missing one does.
void GetProfile(const ReplyCheck& check = {});
// Tells the sensor to stop sending on its own (ORD_AUTOSEND with 0); awaits no reply.
void StopAutoSend();
// The first part of the line check: StopAutoSend, 0.1 s, ORD_GETVERSION (5.0 s on TCP);
// with the identification text in: version, and the text in both status displays.
// Returns whether it came; without it SetPopupTimeout has run.
bool ReadIdentification();
// The same without the time-out reaction: returns whether the identification came.
bool AskIdentification();
// The line check after a connection opened: StopAutoSend, 0.1 s, ORD_GETVERSION (5.0 s on
// TCP); with the identification text in: version, the text in both status displays,
// GetPara, and the accept and baud-rate buttons become usable (LineCheckPassed).
void CheckComLine();

// The text of an identification reply as shown: the characters before the first zero
// byte, at most 36.
QString IdentificationText(const uint8_t* reply);

} // namespace link
} // namespace pelko
