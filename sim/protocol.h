#pragma once

#include <QByteArray>

#include <cstdint>

// The sensor's side of the wire protocol: order codes, frame geometry and a small
// big-endian word encoding of its own. It shares nothing with the program's codec on
// purpose, so that a fault in one side is not mirrored by the other.
namespace sim {

inline constexpr int FRAME_BYTES = 36; // 18 words of 16 bits
inline constexpr int FRAME_WORDS = 18;
inline constexpr uint16_t SYNC = 0x0055;      // word 0 of every request
inline constexpr uint16_t ECHO_HEAD = 0x00AA; // word 0 of every reply with a header

inline constexpr uint16_t ORD_SENDPARA = 1;
inline constexpr uint16_t ORD_SENDVEC = 2;
inline constexpr uint16_t ORD_GETPARA = 3;
inline constexpr uint16_t ORD_GETVEC = 4;
inline constexpr uint16_t ORD_GETDATA = 5;
inline constexpr uint16_t ORD_SAVEEEPROM = 6;
inline constexpr uint16_t ORD_GETVERSION = 7;
inline constexpr uint16_t ORD_LOADEEPROM = 8;
inline constexpr uint16_t ORD_GETPROFILE = 9;
inline constexpr uint16_t ORD_CALIBREF = 30;
inline constexpr uint16_t ORD_AUTOSEND = 50;
inline constexpr uint16_t ORD_CALIBPAGE = 180;
inline constexpr uint16_t ORD_CALIBWRITE = 182;
inline constexpr uint16_t ORD_BAUDRATE = 190;

// Word w of a frame sits at bytes 2w (high byte) and 2w+1 (low byte). Reading past the
// end of a short frame gives 0.
uint16_t GetWord(const QByteArray& frame, int word);
// Writes word w, growing the frame with zero bytes if it is shorter.
void PutWord(QByteArray& frame, int word, uint16_t value);
// A frame of 36 zero bytes.
QByteArray EmptyFrame();

// True for the order codes this sensor answers or acts on.
bool IsKnownOrder(uint16_t order);

// Number of leading words an echo reply repeats (word 0 replaced by ECHO_HEAD), or 0 for
// orders answered otherwise. For ORD_CALIBWRITE it depends on the count in word 3
// (count + 4, at most 18).
int EchoWords(const QByteArray& request);

// Line speed of a baud-rate index: 0-4 = 9600 ... 115200; any other index = 19200.
int BaudFromIndex(int index);

// Readable name of an order code for the frame log ("ORD_GETDATA", or the number).
const char* OrderName(uint16_t order);

} // namespace sim
