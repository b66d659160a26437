#pragma once

#include "sim/faults.h"
#include "sim/framelog.h"
#include "sim/framer.h"
#include "sim/lineflow.h"
#include "sim/model.h"
#include "sim/nanotimer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>

namespace sim {

// Counters of automatic sending since the start or the last ResetCounters(). Every frame
// made gets the next sequence number and is then either sent or dropped, so
// sequence = sent + dropped; frames purged by ORD_AUTOSEND 0 before they left were never
// numbered. In the triggered modes every part that triggers gives one frame, so there
// parts = sent + dropped + purged (SELF: + the parts too dark to trigger).
struct AutoSendCounters {
    qint64 sent = 0;    // frames handed to the line
    qint64 dropped = 0; // frames made but lost (no room while the line was busy, a fault)
    qint64 parts = 0;   // parts that left the view while automatic sending was on
    qint64 purged = 0;  // frames still queued when sending stopped (not numbered, not lost)
    qint64 notMade = 0; // CONT: frames the line had no time for (not numbered, not lost)
};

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
    // Automatic frames carry their sequence number in words 13 (low) and 14 (high).
    bool sequenceWords = false;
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
    // A line that can be busy registers here (see LineFlow) and tells when it is free
    // again. Detach before the line goes away.
    void AttachLine(const LineFlow* line);
    void DetachLine(const LineFlow* line);
    void LineReady();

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
    // GF and PP of the frames of the next parts, one entry per part, in order; parts after
    // the last entry carry their own values again.
    void AppendNextParts(const QList<PartValues>& values);
    void ClearNextParts() { nextParts_.clear(); }
    int NextPartsLeft() const { return int(nextParts_.size()); }
    // Milliseconds since the sensor started (the model's clock).
    qint64 NowMs() const { return clock_.elapsed(); }
    qint64 NowNs() const { return clock_.nsecsElapsed(); }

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
    const AutoSendCounters& Counters() const { return counters_; }
    // Next sequence number (frames numbered so far).
    qint64 Sequence() const { return sequence_; }
    // Counters and the sequence number back to 0.
    void ResetCounters();
    void SetSequenceWords(bool on) { settings_.sequenceWords = on; }
    bool SequenceWords() const { return settings_.sequenceWords; }
    double AutoSendRate() const { return settings_.autoSendRate; }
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
    // Power off and on: automatic sending stops and the RAM is loaded from the EEPROM.
    // The EEPROM keeps what was saved into it; with a file of its own the image is read
    // from the file again, which may have been changed while the sensor was off.
    void PowerCycle();

signals:
    // Bytes for the line, in order. lateNs >= 0 marks a frame of automatic sending that
    // was due that long ago: a paced line that was busy until then starts it where the
    // previous frame ended, so the simulator's own wake-up delay does not slow the
    // stream. -1 for everything else. frameStart marks the first piece of a frame of
    // automatic sending, so that a line which has to drop it can count it.
    void Transmit(const QByteArray& bytes, qint64 lateNs, bool frameStart);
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
        bool autoFrame = false;    // a piece of an automatically sent frame
        bool firstPiece = false;   // its first piece: while queued, the frame can be purged
        qint64 sequence = -1;      // the frame's sequence number
        qint64 lateNs = -1;        // see Transmit
    };

    // A frame of a part that passed, waiting for the line.
    struct OwedFrame {
        qint64 part = 0;
        qint64 dueNs = 0; // when the part left the view
        DataWords data;
    };

    void HandleFrame(const QByteArray& frame);
    QByteArray BuildReply(const QByteArray& request, bool* answered);
    QByteArray EchoReply(const QByteArray& request) const;
    QByteArray DataReply(uint16_t word1, const DataWords& data) const;
    QByteArray ProfileReply(int block);
    QList<const FaultRule*> FiringRules(uint16_t order, uint16_t row);
    QList<Outgoing> ApplyReplyFaults(const QByteArray& request, QByteArray reply,
                                     const QList<const FaultRule*>& active, qint64 dueMs);
    void Queue(const Outgoing& out);
    void PumpOutgoing();
    void StartAutoSend();
    void StopAutoSend(const QString& why);
    void RestartAutoSend();
    void PumpAutoSend();
    qint64 LineBusyForNs() const;
    void CollectParts(qint64 nowNs);
    void SendAutoFrame(const DataWords& data, qint64 dueNs, const QString& note);
    void LogDropped(qint64 firstPart, qint64 lastPart, const QString& why);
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
    NanoTimer autoSendTimer_;
    QTimer unsolicitedTimer_;
    std::deque<Outgoing> outgoing_;
    QByteArray identification_;
    QString eepromError_;
    int requestCount_ = 0;
    bool autoSend_ = false;
    bool autoPumping_ = false;
    uint16_t autoTrigger_ = 0; // trigger mode automatic sending last ran in
    QList<const LineFlow*> flows_;
    AutoSendCounters counters_;
    qint64 sequence_ = 0;
    qint64 contOriginNs_ = 0; // CONT: frame k is due at origin + (k + 1) periods
    qint64 contMade_ = 0;
    qint64 nextPart_ = 0;     // triggered: the next part whose frame is still to be made
    std::deque<OwedFrame> owed_;
    std::deque<PartValues> nextParts_;
    std::optional<Profile> fetchProfile_; // the profile of the GETPROFILE fetch under way
    int baudIndex_ = 1;
    int calibPage_ = 0;
    int closeAt_ = 0;     // request count after whose reply the line closes; 0 = never
    int silentFrom_ = -1; // request count after which nothing is answered; -1 = never
};

} // namespace sim
