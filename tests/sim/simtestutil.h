#pragma once

#include "tests/frames.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <initializer_list>

// Helpers of the simulator tests. Requests are built here by hand, not with the
// simulator's own word encoding, so that a fault there shows up instead of cancelling out.
namespace simtest {

// The identification reply of a sensor with default settings.
inline QByteArray DefaultId() {
    QByteArray id("PELKO GS-100 V4.7 SIM");
    id.append(QByteArray(36 - id.size(), '\0'));
    return id;
}

// A 36-byte request: 00 55, the order, then the given words from word 2 on.
inline QByteArray Request(uint16_t order, std::initializer_list<uint16_t> words = {}) {
    QByteArray f(36, '\0');
    f[0] = 0x00;
    f[1] = 0x55;
    f[2] = char(order >> 8);
    f[3] = char(order & 0xFF);
    int at = 4;
    for (uint16_t w : words) {
        f[at] = char(w >> 8);
        f[at + 1] = char(w & 0xFF);
        at += 2;
    }
    return f;
}

// Sequence number of a frame received (words 13 and 14).
inline qint64 SequenceOf(const QByteArray& frame) {
    return qint64(Word(frame, 13)) | (qint64(Word(frame, 14)) << 16);
}

// Lets the event loop run until done() holds; the limit only keeps a broken sensor from
// hanging the suite. Sleeps in the event loop between checks. Returns done()'s answer.
inline bool WaitFor(const std::function<bool()>& done, int limitMs = 5000) {
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    check.setInterval(1);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
    check.start();
    loop.exec();
    return done();
}

// Runs the event loop for a while, so that the sensor's timers can fire.
inline void Spin(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace simtest
