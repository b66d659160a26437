#pragma once

#include "tests/frames.h"

#include "link/inprocesstransport.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// A sensor stand-in at the far end of an in-process line: cuts what it receives into
// 36-byte requests, records them, and answers each with the bytes a script gives, in
// chosen pieces: each piece leaves from its own timer event, so the program meets them
// one by one as it would on a real line.
class ScriptedSensor final : public QObject {
public:
    struct Answer {
        QByteArray bytes;  // empty: no answer
        QList<int> pieces; // sizes of the pieces; the last takes the rest; empty = whole
        int delayMs = 0;   // before the first piece
        int gapMs = 0;     // between pieces
    };

    explicit ScriptedSensor(std::unique_ptr<link::InProcessEndpoint> end) : line(std::move(end)) {
        connect(line.get(), &link::Transport::dataArrived, this, &ScriptedSensor::OnData);
    }

    std::function<Answer(const QByteArray& request)> script;
    QList<QByteArray> requests;

    // Sends bytes on the sensor's own account, at once.
    void Send(const QByteArray& bytes) {
        line->Write(reinterpret_cast<const uint8_t*>(bytes.constData()),
                    static_cast<int>(bytes.size()), 0);
    }
    // Sends bytes after delayMs, from a timer.
    void SendLater(const QByteArray& bytes, int delayMs) {
        QTimer::singleShot(delayMs, this, [this, bytes] { Send(bytes); });
    }
    // The sensor goes away (cable pulled, server stopped).
    void Vanish() { line->Close(); }

    QList<int> RequestOrders() const {
        QList<int> orders;
        for (const QByteArray& r : requests) {
            orders << Word(r, 1);
        }
        return orders;
    }

private:
    void OnData() {
        uint8_t chunk[256];
        int n = 0;
        while ((n = line->Read(chunk, sizeof chunk)) > 0) {
            pending.append(reinterpret_cast<const char*>(chunk), n);
        }
        while (pending.size() >= 36) {
            const QByteArray request = pending.left(36);
            pending.remove(0, 36);
            requests << request;
            if (script) {
                Deliver(script(request));
            }
        }
    }

    void Deliver(const Answer& answer) {
        if (answer.bytes.isEmpty()) {
            return;
        }
        QList<QByteArray> parts;
        int at = 0;
        for (int i = 0; i < answer.pieces.size() && at < answer.bytes.size(); ++i) {
            const int size = i + 1 == answer.pieces.size()
                                 ? static_cast<int>(answer.bytes.size()) - at
                                 : answer.pieces[i];
            parts << answer.bytes.mid(at, size);
            at += size;
        }
        if (at < answer.bytes.size()) {
            parts << answer.bytes.mid(at);
        }
        int when = answer.delayMs;
        for (const QByteArray& part : parts) {
            SendLater(part, when);
            when += answer.gapMs;
        }
    }

    std::unique_ptr<link::InProcessEndpoint> line;
    QByteArray pending;
};
