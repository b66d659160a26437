#pragma once

// Frames of the sensor's line as the tests write and read them, word by word. They are
// spelled out here rather than built with the program's own codec, so that a fault in
// the codec shows up instead of cancelling out.

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

// Word w of a frame, big-endian.
inline uint16_t Word(const QByteArray& frame, int w) {
    return static_cast<uint16_t>((static_cast<uint8_t>(frame[2 * w]) << 8) |
                                 static_cast<uint8_t>(frame[2 * w + 1]));
}

// Hex text, blanks allowed ("0055 0032"), into bytes.
inline QByteArray Hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Puts word w of a frame, big-endian.
inline void PutWord(QByteArray& frame, int w, uint16_t value) {
    frame[2 * w] = static_cast<char>(value >> 8);
    frame[2 * w + 1] = static_cast<char>(value & 0xFF);
}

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

// A data frame of automatic sending as the sensor sends it: word 0 is head, word 1 the
// order code of automatic sending (50), the given data word (7 for GF, 5 for NORM ...)
// holds value, word 8 the vector 255 (none detected).
inline QByteArray AutoSentFrame(int word, uint16_t value, uint16_t head = 0x00AA) {
    QByteArray f(36, '\0');
    PutWord(f, 0, head);
    PutWord(f, 1, 50);
    PutWord(f, 8, 255);
    PutWord(f, word, value);
    return f;
}

// The values of a data frame as a record line writes them, without date, time and line
// end: "CH_REF\tCH_DIR\tCH_DIF\tNORM\tINT\tGF\tPP\tVECTOR\tTEMP", words 2 to 6, GF
// (word 7) and PP (word 11) in tenths with one decimal, the vector (8) and TEMP (9).
inline QByteArray RecordValues(const QByteArray& frame) {
    QByteArray v;
    for (int w = 2; w <= 6; ++w) {
        v += QByteArray::number(Word(frame, w)) + '\t';
    }
    v += QByteArray::number(Word(frame, 7) / 10.0, 'f', 1) + '\t';
    v += QByteArray::number(Word(frame, 11) / 10.0, 'f', 1) + '\t';
    v += QByteArray::number(Word(frame, 8)) + '\t';
    v += QByteArray::number(Word(frame, 9));
    return v;
}

// The values of a record line (its columns from CH_REF on), without date and time, to
// compare with RecordValues of the frame it was written from.
inline QByteArray RecordLineValues(const QByteArray& line) {
    return line.split('\t').mid(2).join('\t');
}
