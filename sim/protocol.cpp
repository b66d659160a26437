/*
 * Reads and writes big-endian 16-bit words in frames, and keeps the tables that describe the order
 * codes. GetWord and PutWord hold no state and accept frames of any length; EchoWords uses GetWord
 * to look into a request. The code lists in IsKnownOrder, EchoWords and OrderName are separate, so
 * a new order must be considered in each.
 */
#include "sim/protocol.h"

namespace sim {

uint16_t GetWord(const QByteArray& frame, int word) {
    const int at = 2 * word;
    if (word < 0 || at + 1 >= frame.size())
        return 0;
    // The casts to uint8_t keep a byte of 0x80 or more from being sign-extended: 0x01, 0xF4 gives
    // 500.
    return uint16_t((uint8_t(frame[at]) << 8) | uint8_t(frame[at + 1]));
}

void PutWord(QByteArray& frame, int word, uint16_t value) {
    const int at = 2 * word;
    if (word < 0)
        return;
    // Word 2 of an empty frame needs bytes 4 and 5, so six zero bytes are added first.
    if (frame.size() < at + 2)
        frame.append(QByteArray(at + 2 - frame.size(), '\0'));
    frame[at] = char(value >> 8);
    frame[at + 1] = char(value & 0xFF);
}

QByteArray EmptyFrame() {
    return QByteArray(FRAME_BYTES, '\0');
}

bool IsKnownOrder(uint16_t order) {
    switch (order) {
    case ORD_SENDPARA:
    case ORD_SENDVEC:
    case ORD_GETPARA:
    case ORD_GETVEC:
    case ORD_GETDATA:
    case ORD_SAVEEEPROM:
    case ORD_GETVERSION:
    case ORD_LOADEEPROM:
    case ORD_GETPROFILE:
    case ORD_CALIBREF:
    case ORD_AUTOSEND:
    case ORD_CALIBPAGE:
    case ORD_CALIBWRITE:
    case ORD_BAUDRATE:
        return true;
    default:
        return false;
    }
}

int EchoWords(const QByteArray& request) {
    switch (GetWord(request, 1)) {
    case ORD_SENDPARA:
        return 18;
    case ORD_SENDVEC:
        return 6;
    case ORD_SAVEEEPROM:
    case ORD_LOADEEPROM:
    case ORD_CALIBPAGE:
        return 2;
    case ORD_CALIBREF:
        return 5;
    case ORD_BAUDRATE:
        return 3;
    case ORD_CALIBWRITE: {
        const int count = GetWord(request, 3);
        // The count comes from the request and may be as high as 65535: 3 gives 7 words, 14 gives
        // 18, and anything larger is held at 18.
        return count > 14 ? FRAME_WORDS : count + 4;
    }
    default:
        return 0;
    }
}

int BaudFromIndex(int index) {
    switch (index) {
    case 0:
        return 9600;
    case 1:
        return 19200;
    case 2:
        return 38400;
    case 3:
        return 57600;
    case 4:
        return 115200;
    default:
        return 19200;
    }
}

const char* OrderName(uint16_t order) {
    switch (order) {
    case ORD_SENDPARA:
        return "ORD_SENDPARA";
    case ORD_SENDVEC:
        return "ORD_SENDVEC";
    case ORD_GETPARA:
        return "ORD_GETPARA";
    case ORD_GETVEC:
        return "ORD_GETVEC";
    case ORD_GETDATA:
        return "ORD_GETDATA";
    case ORD_SAVEEEPROM:
        return "ORD_SAVEEEPROM";
    case ORD_GETVERSION:
        return "ORD_GETVERSION";
    case ORD_LOADEEPROM:
        return "ORD_LOADEEPROM";
    case ORD_GETPROFILE:
        return "ORD_GETPROFILE";
    case ORD_CALIBREF:
        return "ORD_CALIBREF";
    case ORD_AUTOSEND:
        return "ORD_AUTOSEND";
    case ORD_CALIBPAGE:
        return "ORD_CALIBPAGE";
    case ORD_CALIBWRITE:
        return "ORD_CALIBWRITE";
    case ORD_BAUDRATE:
        return "ORD_BAUDRATE";
    default:
        return "-";
    }
}

} // namespace sim
