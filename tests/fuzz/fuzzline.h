#pragma once

// The program's link against a sensor whose every reply the fuzz input writes: an
// in-process line (serial or TCP rules) with a far end that answers each request the way
// the next bytes of the input say (a proper reply with the input's words, the same broken
// or cut, extra bytes behind it, random bytes, or nothing) in pieces, at once or at the
// times the input gives. When the input runs out every request gets a proper reply at
// once, so that every exchange comes to its end.

#include "link/com232.h"
#include "link/frame.h"
#include "link/inprocesstransport.h"
#include "link/linkpanels.h"
#include "link/linkstate.h"
#include "link/opener.h"
#include "params/sensorparameters.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace fuzzline {

// The input, read from the front; zeros once it is used up.
class Input {
public:
    Input(const uint8_t* data_, size_t size_) : data(data_), size(size_) {}
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() << 8 | Byte()); }
    QByteArray Bytes(int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i) {
            out.append(static_cast<char>(Byte()));
        }
        return out;
    }
    bool Empty() const { return at >= size; }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// The sensor's end of the line.
class FarEnd final : public QObject {
public:
    // timings: the input gives each piece a delay of up to maxDelayMs; else all leave at
    // once (still one event apiece).
    FarEnd(std::unique_ptr<link::InProcessEndpoint> end_, Input* input_, bool timings_,
           int maxDelayMs_)
        : end(std::move(end_)), input(input_), timings(timings_), maxDelayMs(maxDelayMs_) {
        connect(end.get(), &link::Transport::dataArrived, this, &FarEnd::OnData);
    }

    int requests = 0;
    QByteArray sentSinceRequest; // every byte sent since the last request came

private:
    static uint16_t WordAt(const QByteArray& f, int w) {
        return static_cast<uint16_t>(static_cast<uint8_t>(f[2 * w]) << 8 |
                                     static_cast<uint8_t>(f[2 * w + 1]));
    }
    static void Put(QByteArray& f, int w, uint16_t v) {
        f[2 * w] = static_cast<char>(v >> 8);
        f[2 * w + 1] = static_cast<char>(v & 0xFF);
    }

    // The reply a sensor gives: the echo, or the header, the order and (for the table and
    // the profile) the row or block asked for, then words of the input.
    QByteArray ProperReply(const QByteArray& request) {
        const uint16_t order = WordAt(request, 1);
        switch (order) {
        case link::ORD_AUTOSEND:
            return {};
        case link::ORD_GETVERSION:
            return input->Bytes(36);
        case link::ORD_GETPARA:
        case link::ORD_GETVEC:
        case link::ORD_GETDATA:
        case link::ORD_GETPROFILE: {
            QByteArray f(36, '\0');
            Put(f, 0, link::ECHO_HEAD);
            Put(f, 1, order);
            int w = 2;
            if (order == link::ORD_GETVEC || order == link::ORD_GETPROFILE) {
                Put(f, 2, WordAt(request, 2));
                w = 3;
            }
            for (; w < 18; ++w) {
                Put(f, w, input->Word());
            }
            return f;
        }
        default: {
            QByteArray echo = request;
            Put(echo, 0, link::ECHO_HEAD);
            return echo;
        }
        }
    }

    QByteArray Answer(const QByteArray& request) {
        if (input->Empty()) {
            return ProperReply(request);
        }
        const uint8_t how = input->Byte();
        QByteArray reply = ProperReply(request);
        switch (how % 10) {
        case 6: // one byte changed
            if (!reply.isEmpty()) {
                reply[input->Byte() % reply.size()] = static_cast<char>(input->Byte());
            }
            break;
        case 7: // cut short
            reply.truncate(input->Byte() % 36);
            break;
        case 8: // bytes behind it
            reply += input->Bytes(1 + input->Byte() % 40);
            break;
        case 9: // random bytes, or none at all
            reply = input->Bytes(input->Byte() % 80);
            break;
        default:
            break;
        }
        return reply;
    }

    void OnData() {
        uint8_t chunk[256];
        int n = 0;
        while ((n = end->Read(chunk, sizeof chunk)) > 0) {
            pending.append(reinterpret_cast<const char*>(chunk), n);
        }
        while (pending.size() >= 36) {
            const QByteArray request = pending.left(36);
            pending.remove(0, 36);
            ++requests;
            sentSinceRequest.clear();
            Deliver(Answer(request));
        }
    }

    // In one to four pieces of the sizes the input gives.
    void Deliver(const QByteArray& reply) {
        if (reply.isEmpty()) {
            return;
        }
        const int pieces = input->Empty() ? 1 : 1 + input->Byte() % 4;
        int at = 0;
        int when = 0;
        for (int p = 0; p < pieces && at < reply.size(); ++p) {
            const int left = static_cast<int>(reply.size()) - at;
            const int size = p + 1 == pieces ? left : 1 + input->Byte() % left;
            if (timings && !input->Empty()) {
                when += input->Byte() % (maxDelayMs + 1);
            }
            const QByteArray piece = reply.mid(at, size);
            at += size;
            QTimer::singleShot(when, this, [this, piece] { Send(piece); });
        }
    }

    void Send(const QByteArray& bytes) {
        if (end->IsOpen()) {
            sentSinceRequest += bytes;
            end->Write(reinterpret_cast<const uint8_t*>(bytes.constData()),
                       static_cast<int>(bytes.size()), 0);
        }
    }

    std::unique_ptr<link::InProcessEndpoint> end;
    Input* input;
    bool timings;
    int maxDelayMs;
    QByteArray pending;
};

// Opens the program's serial port or TCP conversation as an in-process line to a FarEnd.
class Opener final : public link::LinkOpener {
public:
    Opener(Input* input_, bool timings_, int maxDelayMs_)
        : input(input_), timings(timings_), maxDelayMs(maxDelayMs_) {
        link::SetLinkOpener(this);
    }
    ~Opener() override { link::SetLinkOpener(nullptr); }

    std::unique_ptr<link::Transport> OpenSerial(uint16_t, int32_t, int*) override { return Open(); }
    std::unique_ptr<link::Transport> ConnectTcp(const QString&, int32_t, int, int*) override {
        return Open();
    }
    FarEnd* far() const { return farEnd.get(); }

private:
    std::unique_ptr<link::Transport> Open() {
        auto [near, farSide] = link::InProcessEndpoint::MakePair();
        farEnd = std::make_unique<FarEnd>(std::move(farSide), input, timings, maxDelayMs);
        return std::move(near);
    }

    Input* input;
    bool timings;
    int maxDelayMs;
    std::unique_ptr<FarEnd> farEnd;
};

// The program's link from its start values, with the given reply limit, over the line the
// input chooses; true when the line opened.
inline bool OpenLine(bool tcp, double replyLimit) {
    link::ResetLinkState();
    params::ResetParameterState();
    link::linkState.times.replyLimit = replyLimit;
    link::linkState.times.lineCheckTcpLimit = 2 * replyLimit;
    link::linkState.baudrate = 4; // 115200: the line's quiet time after a failed reply is short
    if (tcp) {
        link::linkState.comprotocol = 1;
        link::linkState.ipBuf = QStringLiteral("sensor");
        link::linkState.portNum = 502;
        link::InitTCP_IP();
        return link::linkState.tcpcon == 1;
    }
    link::linkState.comprotocol = 0;
    link::linkState.comport = 1;
    link::InitRS232();
    return link::linkState.ret == 0;
}

// Stops the live loop after a number of frames, as the operator's STOP would.
class StoppingPanels final : public link::LinkPanels {
public:
    StoppingPanels() { link::SetLinkPanels(this); }
    ~StoppingPanels() override { link::SetLinkPanels(nullptr); }
    int framesLeft = 0;
    void SetPanelData() override {
        if (--framesLeft <= 0) {
            link::transfer.poll = 0;
        }
    }
};

} // namespace fuzzline
