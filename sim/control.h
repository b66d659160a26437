#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;

namespace sim {

class Sensor;

// The control channel's commands, one per line, applied to a running sensor:
//   help | status
//   target GLOSS [DIFFUSE]            parts off | parts RATE [LENGTH_MS]
//   noise on|off | seed N             pin WORD VALUE | unpin WORD | pins clear
//   fault RULE | faults | faults clear
//   close-after N | silent [N] | talk  inject HEX | unsolicited MS [HEX] | unsolicited off
//   autosend-rate N | id TEXT | power-cycle | reset-counters | sequence on|off
//   next-parts GF[:PP] ... | next-parts clear  profile freeze | profile set P ... | profile live
//   drop | vanish | reopen            (what the line offers: TCP client, pseudo-terminal)
// Each command answers with one or more lines; the last starts with "ok" or "error".
class ControlInterpreter {
public:
    explicit ControlInterpreter(Sensor* sensor) : sensor_(sensor) {}

    // Actions the line in use offers; unset ones answer "error: not available".
    std::function<void()> drop;
    std::function<void()> vanish;
    std::function<bool()> reopen;
    // Extra status lines (device path, port).
    std::function<QStringList()> lineStatus;

    QString Execute(const QString& line);

private:
    QString NextParts(const QStringList& args);
    QString ProfileCommand(const QStringList& args);

    Sensor* sensor_;
};

// Serves the interpreter on standard input and/or a TCP port on loopback, so a person
// or the program's tests can change the sensor while it runs.
class ControlServer : public QObject {
    Q_OBJECT
public:
    explicit ControlServer(ControlInterpreter* interpreter, QObject* parent = nullptr);
    ~ControlServer() override;

    // Reads commands from standard input; answers go to standard error.
    void ServeStdin();
    // Listens for control clients (several at once) on loopback; 0 = any free port.
    bool Listen(quint16 port);
    quint16 Port() const;
    // Bytes of answers not yet taken by the control clients.
    quint64 AnswersWaiting() const;

signals:
    // Standard input has ended.
    void InputClosed();

private:
    void OnStdin();
    void OnClient();

    ControlInterpreter* interpreter_;
    QSocketNotifier* stdinNotifier_ = nullptr;
    QTcpServer* server_ = nullptr;
    QByteArray stdinBuffer_;
};

} // namespace sim
