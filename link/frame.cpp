/*
 * Builds requests, decodes replies and decides whether a reply echoes its request. The functions
 * with buffer arguments do the work, and the short overloads at the end bind them to the
 * program-wide buffers. IsValidEcho compares against the request still in the write buffer, so the
 * echo must be tested before FillTxBuf builds the next one.
 */
#include "link/frame.h"

#include "link/linkstate.h"
#include "params/sensorparameters.h"

inline namespace pelko {
namespace link {

uint16_t DecodeWord(const uint8_t* frame, int w) {
    // The bytes widen to int before the shift, so the high byte is not lost: 0x01 and 0x2C give
    // 300.
    return static_cast<uint16_t>(frame[2 * w] << 8 | frame[2 * w + 1]);
}

void EncodeWord(uint8_t* frame, int w, uint16_t value) {
    frame[2 * w] = static_cast<uint8_t>(value >> 8);
    frame[2 * w + 1] = static_cast<uint8_t>(value & 0xFF);
}

namespace {

// Words 2-17 = pp[0] .. pp[15]: the layout of every order without one of its own.
void FillDefaultLayout(uint8_t* txBuf, const uint16_t* pp) {
    for (int i = 0; i < 16; ++i) {
        EncodeWord(txBuf, 2 + i, pp[i]);
    }
}

bool RefuseRequest(uint8_t* txBuf) {
    EncodeWord(txBuf, 0, 0);
    return false;
}

} // namespace

bool FillTxBuf(uint8_t* txBuf, uint16_t order, uint16_t index, uint16_t address, uint16_t count,
               const uint16_t* pp, std::span<const uint16_t> calibWords) {
    // All checks come before the first write, so a refusal changes word 0 and leaves the other
    // words as they were.
    switch (order) {
    case ORD_SENDVEC:
        if (index > maxTeachRow) {
            return RefuseRequest(txBuf);
        }
        break;
    // With a table of 1001 words, index 987 and count 14 just fit; index 988 is refused.
    case ORD_CALIBWRITE:
        // size_t arithmetic: index + count cannot wrap for 16-bit operands.
        if (count > maxCalibWords || size_t{index} + count > calibWords.size()) {
            return RefuseRequest(txBuf);
        }
        break;
    default:
        break;
    }

    EncodeWord(txBuf, 0, sync);
    EncodeWord(txBuf, 1, order);
    switch (order) {
    case ORD_SENDVEC:
        EncodeWord(txBuf, 2, index);
        // Teach rows of four words follow the 16 scalars: row 0 starts at pp[16], and row 30 ends
        // at pp[139].
        for (int j = 0; j < 4; ++j) {
            EncodeWord(txBuf, 3 + j, pp[16 + 4 * index + j]);
        }
        break;
    case ORD_GETVEC:
    case ORD_GETPROFILE:
    case ORD_AUTOSEND:
    case ORD_BAUDRATE:
        EncodeWord(txBuf, 2, index);
        break;
    case ORD_CALIBPAGE:
        EncodeWord(txBuf, 2, address);
        break;
    case ORD_CALIBWRITE:
        EncodeWord(txBuf, 2, address);
        EncodeWord(txBuf, 3, count);
        for (int j = 0; j < count; ++j) {
            EncodeWord(txBuf, 4 + j, calibWords[index + j]);
        }
        break;
    default:
        FillDefaultLayout(txBuf, pp);
        break;
    }
    return true;
}

bool IsValidEcho(const uint8_t* reply, size_t replyLength, const uint8_t* request, int echoWords) {
    if (replyLength != frameBytes || echoWords < 1 || echoWords > anzframe) {
        return false;
    }
    if (DecodeWord(request, 0) != sync || DecodeWord(reply, 0) != ECHO_HEAD) {
        return false;
    }
    // Starts at byte 2 because word 0 differs by design between request and echo. With echoWords
    // 3, bytes 2 to 5 are compared.
    for (int i = 2; i < 2 * echoWords; ++i) {
        if (reply[i] != request[i]) {
            return false;
        }
    }
    return true;
}

int EchoWords(uint16_t order, uint16_t count) {
    switch (order) {
    case ORD_SENDPARA:
        return anzframe;
    case ORD_SENDVEC:
        return 6;
    case ORD_SAVEEEPROM:
    case ORD_LOADEEPROM:
    case ORD_CALIBPAGE:
        return 2;
    case ORD_CALIBREF:
        return 5;
    case ORD_CALIBWRITE:
        // The four words ahead of the data are header, order, address and count. A count of 14
        // gives 18, the whole frame; a larger one gives a number IsValidEcho rejects.
        return count + 4;
    case ORD_BAUDRATE:
        return 3;
    // IsValidEcho rejects 0 too, so an order without an echo cannot pass the test by accident.
    default:
        return 0;
    }
}

void GetRxBufPara(const uint8_t* rxBuf, uint16_t* pp) {
    for (int i = 0; i < anzframe; ++i) {
        pp[i] = DecodeWord(rxBuf, i);
    }
}

void GetRxBufData(const uint8_t* rxBuf, uint16_t* databuf) {
    for (int i = 0; i < anzframe; ++i) {
        databuf[i] = DecodeWord(rxBuf, i);
    }
}

bool FillTxBuf(uint16_t order, uint16_t index, uint16_t address, uint16_t count) {
    return FillTxBuf(order, index, address, count, {});
}

bool FillTxBuf(uint16_t order, uint16_t index, uint16_t address, uint16_t count,
               std::span<const uint16_t> calibWords) {
    return FillTxBuf(frameBuffers.szWriteBuf, order, index, address, count, params::wordBuffers.pp,
                     calibWords);
}

bool IsValidEcho(size_t replyLength, int echoWords) {
    return IsValidEcho(frameBuffers.szReadBuf, replyLength, frameBuffers.szWriteBuf, echoWords);
}

// This is the array FillTxBuf sends from, so a decoded reply changes what the next parameter
// request carries.
void GetRxBufPara() {
    GetRxBufPara(frameBuffers.szReadBuf, params::wordBuffers.pp);
}

void GetRxBufData() {
    GetRxBufData(frameBuffers.szReadBuf, params::wordBuffers.databuf);
}

} // namespace link
} // namespace pelko
