#pragma once

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

// Reply frames written out word by word for the tests, big-endian, padded with zero words
// to 18 words (36 bytes).
inline QByteArray Frame(std::initializer_list<uint16_t> words) {
    QByteArray bytes;
    for (uint16_t w : words) {
        bytes.append(static_cast<char>(w >> 8));
        bytes.append(static_cast<char>(w & 0xFF));
    }
    while (bytes.size() < 36) {
        bytes.append('\0');
    }
    return bytes;
}

inline uint16_t Word(const QByteArray& frame, int w) {
    return static_cast<uint16_t>((static_cast<uint8_t>(frame[2 * w]) << 8) |
                                 static_cast<uint8_t>(frame[2 * w + 1]));
}

// The echo of a request over its first echoWords words; the rest as the request.
inline QByteArray Echo(const QByteArray& request) {
    QByteArray reply = request;
    reply[0] = 0x00;
    reply[1] = static_cast<char>(0xAA);
    return reply;
}

// A data reply whose GF word (7) carries gf tenths, the other measured words fixed.
inline QByteArray DataReply(uint16_t gf) {
    return Frame({0x00AA, 5, 1000, 2000, 300, 869, 1150, gf, 3, 25, gf, 7, 1});
}
