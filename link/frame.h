#pragma once

// The 36-byte frame of the sensor protocol: order codes, request building, the echo
// test and the decoding of replies into word arrays.
//
// A frame is 18 words of 16 bits, big-endian (high byte first): word w occupies bytes 2w
// and 2w+1. Requests start with the sync word 0x0055 and the order code; replies that
// echo or answer a request start with ECHO_HEAD 0x00AA.
//
// The pure functions take their buffers as arguments; the thin operations at the end work
// on the program-wide records (link::frameBuffers, params::wordBuffers).

#include <cstddef>
#include <cstdint>
#include <span>

inline namespace pelko {
namespace link {

constexpr uint16_t sync = 85;          // word 0 of every request (0x0055)
constexpr uint16_t anzframe = 18;      // words per frame
constexpr size_t frameBytes = 36;      // anzframe * 2, bytes per frame on the wire
constexpr int frameSize = static_cast<int>(frameBytes); // the same, as transfer counts take it
constexpr uint16_t ECHO_HEAD = 0x00AA; // word 0 of an echo, parameter or data reply

// Order codes (word 1 of a request).
constexpr uint16_t ORD_SENDPARA = 1;     // 16 scalar parameters to the sensor's RAM
constexpr uint16_t ORD_SENDVEC = 2;      // one teach-table row to the sensor's RAM
constexpr uint16_t ORD_GETPARA = 3;      // ask for the 16 scalar parameters
constexpr uint16_t ORD_GETVEC = 4;       // ask for one teach-table row
constexpr uint16_t ORD_GETDATA = 5;      // ask for one data frame
constexpr uint16_t ORD_SAVEEEPROM = 6;   // RAM set to EEPROM
constexpr uint16_t ORD_GETVERSION = 7;   // ask for the 36-byte identification text
constexpr uint16_t ORD_LOADEEPROM = 8;   // EEPROM set to RAM
constexpr uint16_t ORD_GETPROFILE = 9;   // ask for one block (0-9) of the last profile
constexpr uint16_t ORD_CALIBREF = 30;    // store power, CH_DIR, CH_REF of the gloss-100 target
constexpr uint16_t ORD_AUTOSEND = 50;    // start (1) or stop (0) automatic data replies
constexpr uint16_t ORD_CALIBPAGE = 180;  // select a page of the calibration-table memory
constexpr uint16_t ORD_CALIBWRITE = 182; // write up to 14 calibration-table words
constexpr uint16_t ORD_BAUDRATE = 190;   // switch the sensor to another baud-rate index

constexpr uint16_t maxCalibWords = 14; // words 4-17 of an ORD_CALIBWRITE request
constexpr uint16_t maxTeachRow = 30;   // highest teach-table row (31 rows)

// --- Pure functions -------------------------------------------------------------------

// Word w (0-17) of a frame: byte 2w * 256 + byte 2w+1, unsigned, no sign extension.
uint16_t DecodeWord(const uint8_t* frame, int w);

// Writes value into word w (0-17) of a frame, high byte first; bits copied unchanged.
void EncodeWord(uint8_t* frame, int w, uint16_t value);

// Builds a request in bytes 0-35 of txBuf and returns true.
//
// Word 0 = sync, word 1 = order, then by order:
//   ORD_SENDVEC:               word 2 = index (row r), words 3-6 = pp[16+4r] .. pp[19+4r]
//   ORD_GETVEC, ORD_GETPROFILE,
//   ORD_AUTOSEND, ORD_BAUDRATE: word 2 = index
//   ORD_CALIBPAGE:             word 2 = address
//   ORD_CALIBWRITE:            word 2 = address, word 3 = count n,
//                              words 4 .. 3+n = calibWords[index] .. calibWords[index+n-1]
//   any other order:           words 2-17 = pp[0] .. pp[15]
// Bytes an order does not define keep what the previous request left there: the buffer
// is never cleared. pp must hold at least 140 words (the parameter block in use).
//
// A request that cannot be built without reading or writing outside its data is refused:
// ORD_SENDVEC with a row above 30, ORD_CALIBWRITE with a count above 14 or with
// index + count beyond calibWords. Then the function returns false and clears word 0
// (nothing else changes), so the buffer no longer starts with the sync word: the sensor
// ignores such a frame and IsValidEcho never accepts a reply to it, so a caller that sends
// it anyway sees a failed exchange rather than a stale request's echo.
bool FillTxBuf(uint8_t* txBuf, uint16_t order, uint16_t index, uint16_t address, uint16_t count,
               const uint16_t* pp, std::span<const uint16_t> calibWords);

// The echo rule: a reply is a valid echo of the first echoWords words of request when it is
// exactly 36 bytes long, starts 0x00 0xAA and bytes 2 .. 2*echoWords-1 equal the same bytes
// of the request. Bytes from 2*echoWords on are not compared. echoWords outside 1-18 and a
// request that does not start with the sync word (a refused request) never give a valid
// echo.
bool IsValidEcho(const uint8_t* reply, size_t replyLength, const uint8_t* request, int echoWords);

// Number of words the echo of an order covers (count is n of ORD_CALIBWRITE); 0 for the
// orders answered by something other than an echo, or not answered at all.
int EchoWords(uint16_t order, uint16_t count);

// pp[i] = word i of rxBuf for i = 0-17 (reply header included).
void GetRxBufPara(const uint8_t* rxBuf, uint16_t* pp);

// databuf[i] = word i of rxBuf for i = 0-17.
void GetRxBufData(const uint8_t* rxBuf, uint16_t* databuf);

// --- Operations on the program-wide records --------------------------------------------

// Builds the request in frameBuffers.szWriteBuf from params::wordBuffers.pp. Without a
// calibration table an ORD_CALIBWRITE request is refused (see above).
bool FillTxBuf(uint16_t order, uint16_t index, uint16_t address, uint16_t count);

// The same, with the reduced calibration table (biasBuf1001, 1001 words) that
// ORD_CALIBWRITE reads from; the calibration transfer passes its table here.
bool FillTxBuf(uint16_t order, uint16_t index, uint16_t address, uint16_t count,
               std::span<const uint16_t> calibWords);

// The echo rule applied to frameBuffers.szReadBuf (replyLength bytes received) against the
// request in frameBuffers.szWriteBuf.
bool IsValidEcho(size_t replyLength, int echoWords);

// Decodes frameBuffers.szReadBuf into params::wordBuffers.pp[0..17].
void GetRxBufPara();

// Decodes frameBuffers.szReadBuf into params::wordBuffers.databuf.
void GetRxBufData();

} // namespace link
} // namespace pelko
