/*
 * Turns a line of text into a change to, or a report on, a simulated sensor, and brings such lines
 * in from standard input or a loopback TCP port. Execute picks the command by its first word and
 * checks the arguments before it hands them to the sensor, so a command refused for its arguments
 * leaves the sensor as it was. OnStdin cuts its own lines and answers on standard error, while
 * each TCP connection gets a ControlClient that calls the same interpreter. Interpreter and sensor
 * are held as plain pointers, so both must outlive the server and its clients.
 */
#include "sim/control.h"

#include "sim/controlclient.h"
#include "sim/faults.h"
#include "sim/framelog.h"
#include "sim/protocol.h"
#include "sim/sensor.h"
#include "sim/wholenumber.h"

#include <QFile>

#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <unistd.h>

namespace sim {

namespace {

// Readers find the end of an answer by a last line starting with "ok" or "error", so results that
// belong to the final line go after the "ok".
QString Ok(const QString& what = {}) {
    return what.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + what;
}
QString Error(const QString& what) {
    return QStringLiteral("error: ") + what;
}

// A failed conversion still writes 0 to *value, so callers pass a local copy and store it only
// after this returned true.
bool ToDouble(const QString& text, double* value) {
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// Each line ends in a line break, the last one too, so that Execute can append "ok" directly and
// still have it on a line of its own.
const char* HELP =
    "target GLOSS [DIFFUSE]     what the sensor looks at (100 = the gloss reference)\n"
    "parts off | parts RATE [LENGTH_MS]   parts passing per second\n"
    "noise on|off | seed N\n"
    "pin WORD VALUE | unpin WORD | pins clear   data reply words 2-12\n"
    "fault RULE | faults | faults clear\n"
    "  RULE: no-reply | delay=MS | split=20+16 | cut=N | extra=N | garbage=N |\n"
    "        wrong-header | wrong-echo[=WORD] | verbatim\n"
    "        then ,order=N ,row=N ,every=N ,gap=MS; extra and garbage at most 65536\n"
    "close-after N | silent [N] | talk\n"
    "inject HEX | unsolicited MS [HEX] | unsolicited off\n"
    "autosend-rate N | id TEXT | power-cycle | status\n"
    "reset-counters | sequence on|off   frames sent/dropped, parts; number in words 13-14\n"
    "next-parts GF[:PP] ... | next-parts clear | next-parts   GF, PP (tenths) of the next parts\n"
    "profile freeze | profile set P ... | profile live | profile   the profile GETPROFILE reads\n"
    "drop | vanish | reopen\n";

} // namespace

// Only the command word is matched without regard to case; arguments such as "off" must be lower
// case. Branches that test the word count in their condition let a malformed command fall through
// to the "unknown command" answer at the end, while the others answer with their own usage text.
QString ControlInterpreter::Execute(const QString& line) {
    // Runs of blanks and tabs count as one separator, so "pin  3   100" still gives three words.
    const QStringList w = line.simplified().split(' ', Qt::SkipEmptyParts);
    // A blank line gets an empty answer, which the callers do not send at all.
    if (w.isEmpty())
        return {};
    const QString cmd = w[0].toLower();
    SensorModel& model = sensor_->Model();
    int n = 0;

    if (cmd == QLatin1String("help"))
        return QString::fromLatin1(HELP) + Ok();
    if (cmd == QLatin1String("status")) {
        QStringList out;
        const SensorMemory& ram = model.ram;
        const AutoSendCounters& c = sensor_->Counters();
        out << QStringLiteral("requests %1, baud %2, autosend %3")
                   .arg(sensor_->RequestCount())
                   .arg(sensor_->BaudRate())
                   .arg(sensor_->AutoSending() ? "on" : "off");
        out << QStringLiteral(
                   "frames sent %1, dropped %2, parts %3, purged %4, not made %5, sequence %6 %7")
                   .arg(c.sent)
                   .arg(c.dropped)
                   .arg(c.parts)
                   .arg(c.purged)
                   .arg(c.notMade)
                   .arg(sensor_->Sequence())
                   .arg(sensor_->SequenceWords() ? "(in words 13-14)" : "(not in the frames)");
        out << QStringLiteral("autosend-rate %1, next parts %2")
                   .arg(sensor_->AutoSendRate())
                   .arg(sensor_->NextPartsLeft());
        out << QStringLiteral("target gloss %1 diffuse %2, noise %3, seed %4")
                   .arg(model.target.gloss)
                   .arg(model.target.diffuse)
                   .arg(model.noise ? "on" : "off")
                   .arg(model.Seed());
        out << QStringLiteral("power %1 evalmode %2 trigger %3 bias %4 intlim %5 maxno %6")
                   .arg(ram.para[PARA_POWER])
                   .arg(ram.para[PARA_EVALMODE])
                   .arg(ram.para[PARA_TRIGGER])
                   .arg(ram.para[PARA_BIAS])
                   .arg(ram.para[PARA_INTLIM])
                   .arg(ram.para[PARA_MAXNO]);
        for (const FaultRule& r : sensor_->CurrentFaults().rules)
            out << QStringLiteral("fault ") + DescribeFaultRule(r);
        // Calling an unset std::function throws, so the line's own status is asked for only when
        // it was provided.
        if (lineStatus)
            out << lineStatus();
        out << Ok();
        return out.join('\n');
    }
    if (cmd == QLatin1String("reset-counters") && w.size() == 1) {
        sensor_->ResetCounters();
        return Ok();
    }
    if (cmd == QLatin1String("sequence") && w.size() == 2 &&
        (w[1] == QLatin1String("on") || w[1] == QLatin1String("off"))) {
        sensor_->SetSequenceWords(w[1] == QLatin1String("on"));
        return Ok();
    }
    if (cmd == QLatin1String("next-parts"))
        return NextParts(w.mid(1));
    if (cmd == QLatin1String("profile"))
        return ProfileCommand(w.mid(1));
    if (cmd == QLatin1String("target")) {
        // Starts from the present target so that an omitted DIFFUSE keeps its value: with gloss
        // 100 and diffuse 20, "target 80" gives 80 and 20.
        Target t = model.target;
        if (w.size() < 2 || !ToDouble(w[1], &t.gloss) || t.gloss < 0 ||
            (w.size() > 2 && (!ToDouble(w[2], &t.diffuse) || t.diffuse < 0)))
            return Error(QStringLiteral("target GLOSS [DIFFUSE], both >= 0"));
        sensor_->SetTarget(t);
        return Ok();
    }
    if (cmd == QLatin1String("parts")) {
        // A copy of the present settings, so "parts off" keeps rate and length, and "parts 5"
        // changes the rate but not the part length.
        Conveyor c = model.conveyor;
        if (w.size() == 2 && w[1] == QLatin1String("off")) {
            c.enabled = false;
        } else {
            double rate = 0;
            if (w.size() < 2 || !ToDouble(w[1], &rate) || rate <= 0 ||
                (w.size() > 2 && (!ParseWhole(w[2], &n) || n < 1)))
                return Error(QStringLiteral("parts off | parts RATE [LENGTH_MS]"));
            c.enabled = true;
            c.partsPerSecond = rate;
            if (w.size() > 2)
                c.partLengthMs = n;
        }
        sensor_->SetConveyor(c);
        return Ok();
    }
    if (cmd == QLatin1String("noise") && w.size() == 2 &&
        (w[1] == QLatin1String("on") || w[1] == QLatin1String("off"))) {
        sensor_->SetNoise(w[1] == QLatin1String("on"));
        return Ok();
    }
    if (cmd == QLatin1String("seed") && w.size() == 2) {
        bool ok = false;
        // Base 0 takes the base from the prefix: "16" and "0x10" both give 16, while a leading
        // zero means octal, so "010" gives 8.
        const qulonglong seed = w[1].toULongLong(&ok, 0);
        if (!ok)
            return Error(QStringLiteral("seed N"));
        sensor_->SetSeed(seed);
        return Ok();
    }
    if (cmd == QLatin1String("pin")) {
        int value = 0;
        // The range check on the value is what makes the cast to 16 bits below lossless.
        if (w.size() != 3 || !ParseWhole(w[1], &n) || n < DATA_CH_REF || n > DATA_TRIGGER ||
            !ParseWhole(w[2], &value) || value < 0 || value > 65535)
            return Error(QStringLiteral("pin WORD VALUE, WORD 2-12, VALUE 0-65535"));
        sensor_->PinDataWord(n, uint16_t(value));
        return Ok();
    }
    if (cmd == QLatin1String("unpin") && w.size() == 2 && ParseWhole(w[1], &n)) {
        model.UnpinDataWord(n);
        return Ok();
    }
    if (cmd == QLatin1String("pins") && w.size() == 2 && w[1] == QLatin1String("clear")) {
        sensor_->ClearPins();
        return Ok();
    }
    if (cmd == QLatin1String("fault")) {
        FaultRule rule;
        // The words are joined without blanks, so a rule may be typed with spaces: "fault
        // delay=50, order=3" is parsed as "delay=50,order=3".
        const QString error = ParseFaultRule(w.mid(1).join(QString()), &rule);
        if (!error.isEmpty())
            return Error(error);
        sensor_->AddFault(rule);
        // Echoes the rule as it was understood, not as it was typed.
        return Ok(DescribeFaultRule(rule));
    }
    if (cmd == QLatin1String("faults")) {
        if (w.size() == 2 && w[1] == QLatin1String("clear")) {
            sensor_->ClearFaults();
            return Ok();
        }
        QStringList out;
        const Faults& f = sensor_->CurrentFaults();
        for (const FaultRule& r : f.rules)
            out << DescribeFaultRule(r);
        if (f.closeAfterFrames > 0)
            out << QStringLiteral("close-after %1").arg(f.closeAfterFrames);
        // Here 0 is a real setting (silent at once), so -1 stands for "off", unlike the two
        // neighbouring settings, where 0 means off.
        if (f.silentAfterFrames >= 0)
            out << QStringLiteral("silent %1").arg(f.silentAfterFrames);
        if (f.unsolicitedEveryMs > 0)
            out << QStringLiteral("unsolicited %1 %2")
                       .arg(f.unsolicitedEveryMs)
                       .arg(HexBytes(f.unsolicitedBytes));
        out << Ok();
        return out.join('\n');
    }
    // N may be 0, which means the line is not closed after any request.
    if (cmd == QLatin1String("close-after") && w.size() == 2 && ParseWhole(w[1], &n) && n >= 0) {
        sensor_->SetCloseAfterFrames(n);
        return Ok();
    }
    if (cmd == QLatin1String("silent") && w.size() <= 2) {
        // Without N the count is 0: no request is answered from now on.
        n = 0;
        if (w.size() == 2 && (!ParseWhole(w[1], &n) || n < 0))
            return Error(QStringLiteral("silent [N]"));
        sensor_->SetSilentAfterFrames(n);
        return Ok();
    }
    if (cmd == QLatin1String("talk")) {
        sensor_->SetSilentAfterFrames(-1);
        return Ok();
    }
    if (cmd == QLatin1String("inject")) {
        QByteArray bytes;
        // Hex may be given in groups, as "DE AD" or "DEAD"; the words are joined before parsing.
        // An empty result is refused too.
        if (w.size() < 2 || !ParseHex(w.mid(1).join(QString()), &bytes) || bytes.isEmpty())
            return Error(QStringLiteral("inject HEX"));
        sensor_->InjectBytes(bytes);
        return Ok();
    }
    if (cmd == QLatin1String("unsolicited")) {
        if (w.size() == 2 && w[1] == QLatin1String("off")) {
            sensor_->SetUnsolicited(0);
            return Ok();
        }
        QByteArray bytes;
        if (w.size() < 2 || !ParseWhole(w[1], &n) || n < 1 ||
            (w.size() > 2 && !ParseHex(w.mid(2).join(QString()), &bytes)))
            return Error(QStringLiteral("unsolicited MS [HEX] | unsolicited off"));
        sensor_->SetUnsolicited(n, bytes);
        return Ok();
    }
    if (cmd == QLatin1String("autosend-rate")) {
        double rate = 0;
        if (w.size() != 2 || !ToDouble(w[1], &rate) || rate <= 0)
            return Error(QStringLiteral("autosend-rate FRAMES_PER_SECOND"));
        sensor_->SetAutoSendRate(rate);
        return Ok();
    }
    if (cmd == QLatin1String("id")) {
        // The text after the command; blanks inside it are kept.
        const QString text = line.trimmed().mid(2).trimmed();
        // Cut from the raw line, not from w, where runs of blanks have already become one. Latin-1
        // makes one byte of each character.
        sensor_->SetIdentification(text.toLatin1());
        return Ok();
    }
    if (cmd == QLatin1String("power-cycle")) {
        sensor_->PowerCycle();
        return Ok();
    }
    // What the line does not offer is left unset, and calling an empty std::function would throw,
    // so that case becomes an error answer.
    auto lineAction = [](const std::function<void()>& action) {
        if (!action)
            return Error(QStringLiteral("not available on this line"));
        action();
        return Ok();
    };
    if (cmd == QLatin1String("drop"))
        return lineAction(drop);
    if (cmd == QLatin1String("vanish"))
        return lineAction(vanish);
    if (cmd == QLatin1String("reopen")) {
        if (!reopen)
            return Error(QStringLiteral("not available on this line"));
        return reopen() ? Ok() : Error(QStringLiteral("reopen failed"));
    }
    return Error(QStringLiteral("unknown command \"%1\" (try help)").arg(cmd));
}

// Appends to the parts already queued. The whole list is parsed first, so one bad item means none
// of them is queued. Values are tenths: "250:31" is GF 25.0 and PP 3.1.
QString ControlInterpreter::NextParts(const QStringList& args) {
    if (args.isEmpty())
        return Ok(QStringLiteral("%1 left").arg(sensor_->NextPartsLeft()));
    if (args.size() == 1 && args[0] == QLatin1String("clear")) {
        sensor_->ClearNextParts();
        return Ok();
    }
    QList<PartValues> values;
    for (const QString& item : args) {
        PartValues v;
        int gf = 0;
        int pp = 0;
        if (!ParseWhole(item.section(':', 0, 0), &gf) || gf < 0 || gf > 65535 ||
            (item.contains(':') &&
             (!ParseWhole(item.section(':', 1), &pp) || pp < 0 || pp > 65535)))
            return Error(QStringLiteral("next-parts GF[:PP] ..., tenths 0-65535 (\"%1\")").arg(item));
        v.gf = uint16_t(gf);
        // Without a colon v.pp keeps the default of PartValues instead of being set to 0.
        if (item.contains(':'))
            v.pp = uint16_t(pp);
        values.append(v);
    }
    sensor_->AppendNextParts(values);
    return Ok(QStringLiteral("%1 left").arg(sensor_->NextPartsLeft()));
}

QString ControlInterpreter::ProfileCommand(const QStringList& args) {
    SensorModel& model = sensor_->Model();
    const QString usage =
        QStringLiteral("profile freeze | profile set P ... (1-150 points, tenths) | profile live");
    // Must come first: the tests below read args[0].
    if (args.isEmpty()) {
        const Profile p = model.LastProfile(sensor_->NowMs());
        return Ok(QStringLiteral("%1, count %2, max %3, min %4")
                      .arg(model.ProfilePinned() ? "fixed" : "live")
                      .arg(p.count)
                      .arg(p.max)
                      .arg(p.min));
    }
    if (args.size() == 1 && args[0] == QLatin1String("freeze")) {
        // Pins the profile as it is at this moment, so later reads get the same one until "profile
        // live".
        sensor_->PinProfile(model.LastProfile(sensor_->NowMs()));
        return Ok();
    }
    if (args.size() == 1 && args[0] == QLatin1String("live")) {
        model.UnpinProfile();
        return Ok();
    }
    // args still includes the word "set", hence the 1 + in the limit; it keeps the index i - 1
    // below PROFILE_POINTS.
    if (args[0] != QLatin1String("set") || args.size() < 2 || args.size() > 1 + PROFILE_POINTS)
        return Error(usage);
    Profile p;
    // Starts at the largest value so that the first point replaces it: for 120 300 90 the minimum
    // goes 120, 120, 90. At least one point is certain here.
    p.min = 65535;
    for (int i = 1; i < args.size(); ++i) {
        int v = 0;
        if (!ParseWhole(args[i], &v) || v < 0 || v > 65535)
            return Error(usage);
        p.points[size_t(i - 1)] = uint16_t(v);
        p.max = std::max(p.max, uint16_t(v));
        p.min = std::min(p.min, uint16_t(v));
    }
    p.count = uint16_t(args.size() - 1);
    sensor_->PinProfile(p);
    return Ok();
}

ControlServer::ControlServer(ControlInterpreter* interpreter, QObject* parent)
    : QObject(parent), interpreter_(interpreter) {}

// The notifier and the TCP server are children of this object and go with it; the interpreter is
// not owned.
ControlServer::~ControlServer() = default;

// Calling it again does nothing; a second notifier on the same descriptor would compete for the
// same input.
void ControlServer::ServeStdin() {
    if (stdinNotifier_)
        return;
    stdinNotifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(stdinNotifier_, &QSocketNotifier::activated, this, &ControlServer::OnStdin);
}

// One read for each notification: it takes what is there, up to 1024 bytes, and the notifier fires
// again if more is left. A read may hold part of a line or several lines.
void ControlServer::OnStdin() {
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        // End of input (or a broken one): stop listening, or the notifier fires forever.
        stdinNotifier_->setEnabled(false);
        emit InputClosed();
        return;
    }
    stdinBuffer_.append(buf, int(n));
    int at = 0;
    // After "seed 1" with its line end and then "sta", the first is run and "sta" stays for the
    // next read. Decoding only whole lines also keeps a UTF-8 character split between two reads
    // intact.
    while ((at = stdinBuffer_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(stdinBuffer_.left(at));
        stdinBuffer_.remove(0, at + 1);
        const QString answer = interpreter_->Execute(line);
        if (!answer.isEmpty()) {
            const QByteArray out = (answer + '\n').toUtf8();
            [[maybe_unused]] const ssize_t w = ::write(STDERR_FILENO, out.constData(), out.size());
        }
    }
    // Checked after the loop, when the buffer holds only an unfinished line, so many short
    // commands arriving together do not count against the limit.
    if (stdinBuffer_.size() > 65536)
        stdinBuffer_.clear(); // a line that never ends is not a command
}

// The server is created and connected once, so a retry after a failed attempt does not connect
// OnClient twice. With port 0 the system picks the port, which Port() then reports.
bool ControlServer::Listen(quint16 port) {
    if (!server_) {
        server_ = new QTcpServer(this);
        connect(server_, &QTcpServer::newConnection, this, &ControlServer::OnClient);
    }
    return server_->listen(QHostAddress::LocalHost, port);
}

quint16 ControlServer::Port() const {
    return server_ ? server_->serverPort() : 0;
}

void ControlServer::OnClient() {
    // One signal may stand for several waiting connections, so all of them are taken.
    while (server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Not leaked: the client is a child of its socket and is deleted with it after the
        // disconnect.
        new ControlClient(interpreter_, socket);
    }
}

// Sockets handed out by a QTcpServer are its children, which is how they are found without a list
// of clients. Only bytes still in Qt's buffers count, not those already passed to the system.
quint64 ControlServer::AnswersWaiting() const {
    quint64 waiting = 0;
    if (server_) {
        for (const QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
            waiting += static_cast<quint64>(socket->bytesToWrite());
    }
    return waiting;
}

} // namespace sim
