#pragma once

#include "sim/faults.h"
#include "sim/framelog.h"
#include "sim/framer.h"
#include "sim/model.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

namespace sim {

// Start-up settings of a simulated sensor.
struct SensorSettings {
    uint64_t seed = 1;
    bool noise = true;
    // File of the EEPROM image, read at start and written (atomically) whenever the
    // EEPROM changes. Empty: the EEPROM lives in memory only.
    QString eepromPath;
    // The 36-byte identification reply. Shorter texts are padded with zero bytes,
    // longer ones cut to 36.
    QByteArray identification = "PELKO GS-100 V4.7 SIM";
    double autoSendRate = 50.0; // data frames per second of automatic sending in CONT
    int replyLatencyMs = 0;     // time the sensor takes before answering a request
    int frameGapMs = 50;        // silence after which a partial request is dropped
    int baudIndex = -1;         // >= 0: line speed at start, else the EEPROM's
};

// The simulated sensor, independent of how it is reached. A line (TCP server, pseudo
// terminal, serial device, or an in-process endpoint of the program's tests) feeds the
// bytes it receives into Receive() and writes whatever Transmit() hands it. Everything is
// driven by the event loop of the thread it lives in: replies always leave from a timer,
// never from inside Receive(), so a program waiting in the same thread is answered while
// it processes events.
class Sensor : public QObject {
    Q_OBJECT
public:
    explicit Sensor(const SensorSettings& settings = {}, QObject* parent = nullptr);
    ~Sensor() override;

    // --- Line side ---------------------------------------------------------------
    // Bytes from the line, in any pieces.
    void Receive(const QByteArray& bytes);
    // A client connected / the line was opened: framing starts afresh.
    void LineOpened();
    // The client went away / the line closed: pending replies and automatic sending stop.
    void LineClosed();

    // --- Model -------------------------------------------------------------------
    SensorModel& Model() { return model_; }
    const SensorModel& Model() const { return model_; }
    void SetTarget(const Target& target) { model_.target = target; }
    void SetConveyor(const Conveyor& conveyor);
    void SetNoise(bool on) { model_.noise = on; }
    void SetSeed(uint64_t seed) { model_.SetSeed(seed); }
    void PinDataWord(int word, uint16_t value) { model_.PinDataWord(word, value); }
    void PinProfile(const Profile& profile) { model_.PinProfile(profile); }
    void ClearPins() { model_.ClearPins(); }
    // Milliseconds since the sensor started (the model's clock).
    qint64 NowMs() const { return clock_.elapsed(); }

    // --- Faults ------------------------------------------------------------------
    const Faults& CurrentFaults() const { return faults_; }
    void SetFaults(const Faults& faults);
    void AddFault(const FaultRule& rule);
    void ClearFaults();
    void SetCloseAfterFrames(int frames);  // 0 = off
    void SetSilentAfterFrames(int frames); // -1 = off, 0 = silent from now on
    void SetUnsolicited(int everyMs, const QByteArray& bytes = {}); // 0 = off
    // Sends bytes at once on the sensor's own account.
    void InjectBytes(const QByteArray& bytes);

    // --- State -------------------------------------------------------------------
    FrameLog& Log() { return log_; }
    int RequestCount() const { return requestCount_; }
    bool AutoSending() const { return autoSend_; }
    int BaudRate() const;
    int BaudIndex() const { return baudIndex_; }
    // The identification reply, exactly 36 bytes.
    QByteArray Identification() const { return identification_; }
    void SetIdentification(const QByteArray& text);
    // Frames per second of automatic sending in CONT.
    void SetAutoSendRate(double framesPerSecond);
    // Problem met with the EEPROM file (unreadable at start, not writable), else empty.
    QString EepromError() const { return eepromError_; }
    // Stores the EEPROM image in its file now (also done after every EEPROM change).
    bool SaveEeprom();
    // Reloads the EEPROM image from its file and copies it to RAM, as a power cycle does.
    void PowerCycle();

signals:
    // Bytes for the line, in order.
    void Transmit(const QByteArray& bytes);
    // The line speed changes; emitted after the ORD_BAUDRATE echo was handed out, so a
    // line that paces its output applies it once those bytes have left.
    void BaudRateChanged(int baud);
    // The close-after fault fired: the line drops its client (TCP) or vanishes (pty),
    // once the bytes handed out before have left.
    void CloseLineRequested();

private:
    struct Outgoing {
        qint64 dueMs = 0;
        QByteArray bytes;
        LogDirection direction = LogDirection::Reply;
        int order = -1;
        QString note;
        enum Action { ACTION_BYTES = 0, ACTION_BAUD, ACTION_CLOSE };
        int action = ACTION_BYTES; // ACTION_BAUD: the new index is in order
        bool periodic = false;     // stray bytes of the periodic fault, dropped when it stops
    };

    void HandleFrame(const QByteArray& frame);
    QByteArray BuildReply(const QByteArray& request, bool* answered);
    QByteArray EchoReply(const QByteArray& request) const;
    QByteArray DataReply(uint16_t word1, const DataWords& data) const;
    QByteArray ProfileReply(int block) const;
    void ApplyReplyFaults(const QByteArray& request, QByteArray reply,
                          const QList<const FaultRule*>& active);
    void Queue(const Outgoing& out);
    void PumpOutgoing();
    void OnAutoSendTick();
    void RestartAutoSend();
    void OnUnsolicitedTick();
    void DropPeriodicOutput();
    void OnGapTimeout();
    void LoadEepromFile();

    SensorModel model_;
    SensorSettings settings_;
    Faults faults_;
    FrameLog log_;
    FrameAssembler framer_;
    QElapsedTimer clock_;
    QTimer gapTimer_;
    QTimer sendTimer_;
    QTimer autoSendTimer_;
    QTimer unsolicitedTimer_;
    std::deque<Outgoing> outgoing_;
    QByteArray identification_;
    QString eepromError_;
    int requestCount_ = 0;
    bool autoSend_ = false;
    qint64 nextPart_ = 0;
    int baudIndex_ = 1;
    int calibPage_ = 0;
    int closeAt_ = 0;     // request count after whose reply the line closes; 0 = never
    int silentFrom_ = -1; // request count after which nothing is answered; -1 = never
};

} // namespace sim
