#include "sim/ptyline.h"

#include "sim/sensor.h"

#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Output that nobody reads is dropped beyond this, as bytes on a line without listener.
constexpr int MAX_PENDING_BYTES = 65536;
// Without pacing, a reader that has taken nothing for this long is gone: the line stops
// holding the sensor back.
constexpr qint64 STALL_LIMIT_NS = 1000000000;
// Longest wait for the program to read the last reply before the line vanishes.
constexpr qint64 CLOSE_WAIT_NS = 2000000000;
constexpr qint64 CLOSE_SETTLE_NS = 20000000;
// A frame of automatic sending handed over late by the simulator's own wake-up still
// starts where the line became free, up to this far back.
constexpr qint64 MAX_CONTINUE_NS = 100000000;

speed_t SpeedConstant(int baud) {
    switch (baud) {
    case 9600:
        return B9600;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return B19200;
    }
}

// Raw 8N1 without echo: the line discipline must pass every byte through untouched in
// both directions, or the sensor would hear its own replies.
void MakeRaw(int fd, int baud) {
    termios t{};
    if (tcgetattr(fd, &t) != 0)
        return;
    cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    cfsetispeed(&t, SpeedConstant(baud));
    cfsetospeed(&t, SpeedConstant(baud));
    tcsetattr(fd, TCSANOW, &t);
}

} // namespace

PtyLine::PtyLine(Sensor* sensor, QObject* parent) : QObject(parent), sensor_(sensor) {
    baud_ = sensor_->BaudRate();
    connect(&drainTimer_, &NanoTimer::Timeout, this, &PtyLine::Drain);
    connect(&arrivalTimer_, &NanoTimer::Timeout, this, &PtyLine::DeliverArrived);
    connect(sensor_, &Sensor::Transmit, this, &PtyLine::OnTransmit);
    sensor_->AttachLine(this);
    connect(sensor_, &Sensor::BaudRateChanged, this, [this](int baud) {
        if (IsOpen()) {
            steps_.append(Step{{}, baud, false});
            Drain();
        } else {
            baud_ = baud;
        }
    });
    connect(sensor_, &Sensor::CloseLineRequested, this, [this] {
        if (IsOpen()) {
            steps_.append(Step{{}, 0, true});
            Drain();
        }
    });
    lineClock_.start();
}

PtyLine::~PtyLine() {
    sensor_->DetachLine(this);
    if (IsOpen()) {
        CloseMaster();
        RemoveOwnLink();
    }
}

void PtyLine::RemoveOwnLink() {
    if (linkPath_.isEmpty())
        return;
    // Only our own link goes; a file someone put there since stays.
    const QFileInfo info(linkPath_);
    if (info.isSymLink() && info.symLinkTarget() == devicePath_)
        ::unlink(QFile::encodeName(linkPath_).constData());
}

bool PtyLine::Open(const QString& linkPath) {
    if (IsOpen())
        return true;
    error_.clear();
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        error_ = QStringLiteral("cannot create a pseudo-terminal: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno)));
        if (master >= 0)
            ::close(master);
        return false;
    }
    char name[128] = {};
    if (::ptsname_r(master, name, sizeof name) != 0) {
        error_ = QStringLiteral("cannot name the pseudo-terminal");
        ::close(master);
        return false;
    }
    // Holding the slave open ourselves keeps the master readable without a hang-up
    // while the program has the port closed.
    const int keep = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (keep < 0) {
        error_ = QStringLiteral("cannot open %1: %2")
                     .arg(QString::fromLocal8Bit(name), QString::fromLocal8Bit(strerror(errno)));
        ::close(master);
        return false;
    }
    MakeRaw(keep, sensor_->BaudRate());

    if (!linkPath.isEmpty()) {
        const QByteArray link = QFile::encodeName(linkPath);
        const QFileInfo info(linkPath);
        if (info.isSymLink()) {
            ::unlink(link.constData());
        } else if (info.exists()) {
            error_ = QStringLiteral("%1 exists and is not a symlink; left alone").arg(linkPath);
            ::close(keep);
            ::close(master);
            return false;
        }
        if (::symlink(name, link.constData()) != 0) {
            error_ = QStringLiteral("cannot create the symlink %1: %2")
                         .arg(linkPath, QString::fromLocal8Bit(strerror(errno)));
            ::close(keep);
            ::close(master);
            return false;
        }
    }

    masterFd_ = master;
    slaveKeepFd_ = keep;
    devicePath_ = QString::fromLocal8Bit(name);
    linkPath_ = linkPath;
    baud_ = sensor_->BaudRate();
    lineFreeNs_ = 0;
    inputFreeNs_ = 0;
    stalled_ = false;
    losing_ = false;
    lostBytes_ = 0;
    readNotifier_ = new QSocketNotifier(masterFd_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PtyLine::OnReadable);
    sensor_->LineOpened();
    return true;
}

int PtyLine::PendingBytes() const {
    int n = 0;
    for (const Step& s : steps_)
        n += int(s.bytes.size()) - s.written;
    return n;
}

bool PtyLine::ReaderGone() const {
    return stalled_ && lineClock_.nsecsElapsed() - stalledSinceNs_ > STALL_LIMIT_NS;
}

qint64 PtyLine::BusyForNs() const {
    if (!IsOpen() || steps_.isEmpty())
        return 0;
    if (!pacing_ && ReaderGone())
        return 0; // the line drops its own output; it holds back no other line
    bool timed = pacing_;
    qint64 end = lineFreeNs_;
    for (const Step& s : steps_) {
        if (s.baud > 0 || s.close)
            timed = false; // free once the change is done; Drain tells
        else if (s.startNs < 0)
            end += ByteNs() * s.bytes.size();
    }
    if (!timed) {
        readyOwed_ = true;
        return -1;
    }
    return std::max<qint64>(0, end - lineClock_.nsecsElapsed());
}

void PtyLine::OnReadable() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(masterFd_, buf, sizeof buf);
        if (n > 0) {
            if (pacing_) {
                const qint64 now = lineClock_.nsecsElapsed();
                const qint64 byteNs = qint64(10e9 / baud_);
                const qint64 start = std::max(now, inputFreeNs_);
                inputFreeNs_ = start + byteNs * n;
                arrivals_.append(Arrival{QByteArray(buf, int(n)), inputFreeNs_});
                if (!arrivalTimer_.IsActive())
                    arrivalTimer_.StartNs(arrivals_.first().completeNs - now);
                continue;
            }
            sensor_->Receive(QByteArray(buf, int(n)));
            if (!IsOpen())
                return; // a fault may have closed the line meanwhile
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        // EIO or end of file: the slave side is gone for good. Stop listening instead of
        // being woken again and again.
        readNotifier_->setEnabled(false);
        return;
    }
}

void PtyLine::DeliverArrived() {
    while (!arrivals_.isEmpty() && IsOpen()) {
        const qint64 now = lineClock_.nsecsElapsed();
        if (arrivals_.first().completeNs > now) {
            arrivalTimer_.StartNs(arrivals_.first().completeNs - now);
            return;
        }
        // What the sensor answers now starts on the line when the request's last byte
        // arrived, not when the simulator woke up to take it.
        const Arrival arrival = arrivals_.takeFirst();
        requestEndNs_ = arrival.completeNs;
        sensor_->Receive(arrival.bytes);
        requestEndNs_ = -1;
    }
}

void PtyLine::OnTransmit(const QByteArray& bytes, qint64 lateNs, bool frameStart) {
    if (!IsOpen())
        return;
    Step step{bytes, 0, false};
    step.lateNs = lateNs;
    step.frameStart = frameStart;
    if (lateNs < 0 && requestEndNs_ >= 0)
        step.lateNs = std::max<qint64>(0, lineClock_.nsecsElapsed() - requestEndNs_);
    steps_.append(step);
    // Nobody reads: drop the oldest output that has not started yet.
    int dropped = 0;
    for (int i = 0; PendingBytes() > MAX_PENDING_BYTES && i < steps_.size() - 1;) {
        const Step& s = steps_[i];
        if (s.written == 0 && s.startNs < 0 && s.baud == 0 && !s.close) {
            dropped += int(s.bytes.size());
            if (s.frameStart)
                ++droppedFrames_;
            steps_.removeAt(i);
        } else {
            ++i;
        }
    }
    if (dropped > 0)
        sensor_->Log().Append(LogDirection::Event, -1, {},
                              QStringLiteral("%1 bytes dropped: nobody reads the line").arg(dropped));
    Drain();
}

void PtyLine::Lose(Step& step, int bytes) {
    step.written += bytes;
    step.lost = true;
    lostBytes_ += bytes;
    if (!losing_) {
        losing_ = true;
        sensor_->Log().Append(LogDirection::Event, -1, {},
                              QStringLiteral("the reader of the line has no room: bytes are lost"));
    }
}

void PtyLine::ReaderTook() {
    stalled_ = false;
    if (!losing_)
        return;
    losing_ = false;
    sensor_->Log().Append(LogDirection::Event, -1, {},
                          QStringLiteral("the reader of the line takes bytes again; %1 bytes lost")
                              .arg(lostBytes_));
    lostBytes_ = 0;
}

void PtyLine::Drain() {
    DrainSteps();
    // Last, so that the sensor handing over its next frame finds the line settled.
    if (readyOwed_ && (steps_.isEmpty() || !IsOpen() || (!pacing_ && ReaderGone()))) {
        readyOwed_ = false;
        sensor_->LineReady();
    }
}

void PtyLine::DrainSteps() {
    drainTimer_.Stop();
    while (!steps_.isEmpty() && IsOpen()) {
        const qint64 now = lineClock_.nsecsElapsed();
        Step& s = steps_.first();
        if (s.baud > 0 || s.close) {
            // Changes wait until the last byte before them has left the line.
            if (pacing_ && lineFreeNs_ > now) {
                drainTimer_.StartNs(lineFreeNs_ - now);
                return;
            }
            if (s.close) {
                // The reply before the close should reach the program: a closing master
                // throws away what the slave has not read yet. Wait for the reader a
                // while, but not for ever.
                int unread = 0;
                if (s.startNs < 0)
                    s.startNs = now;
                // The kernel hands written bytes to the slave a moment later, so an empty
                // queue counts only after a short settling time.
                const bool settled = now - s.startNs >= CLOSE_SETTLE_NS;
                const bool unreadLeft = ::ioctl(slaveKeepFd_, FIONREAD, &unread) == 0 && unread > 0;
                if ((!settled || unreadLeft) && now - s.startNs < CLOSE_WAIT_NS) {
                    drainTimer_.StartNs(2000000);
                    return;
                }
                Vanish();
                return;
            }
            baud_ = s.baud;
            MakeRaw(slaveKeepFd_, baud_);
            steps_.removeFirst();
            continue;
        }
        int allowed = int(s.bytes.size()) - s.written;
        qint64 byteNs = 0;
        if (pacing_) {
            // 10 bits a byte (start, 8 data, stop); a byte is readable once complete.
            byteNs = ByteNs();
            if (s.startNs < 0) {
                // A frame of automatic sending follows the previous one without a gap when
                // it was due by then, however late the simulator handed it over.
                const qint64 earliest =
                    s.lateNs >= 0 ? now - std::min(s.lateNs, MAX_CONTINUE_NS) : now;
                s.startNs = std::max(earliest, lineFreeNs_);
                lineFreeNs_ = s.startNs + byteNs * s.bytes.size();
            }
            const qint64 complete = now >= s.startNs ? (now - s.startNs) / byteNs : 0;
            allowed = int(std::min<qint64>(complete, s.bytes.size())) - s.written;
        }
        if (allowed > 0) {
            const ssize_t n = ::write(masterFd_, s.bytes.constData() + s.written, size_t(allowed));
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                steps_.removeFirst(); // the line is broken; nothing to pace any more
                continue;
            }
            if (n < 0 && errno == EAGAIN && pacing_) {
                // Their time on the line is over and the reader has no room: a UART's
                // transmitter does not wait for its receiver, the bytes are lost.
                Lose(s, allowed);
            } else if (n < 0) {
                if (errno == EAGAIN && !stalled_) {
                    stalled_ = true;
                    stalledSinceNs_ = now;
                }
                drainTimer_.StartNs(5000000); // the buffer is full; try again shortly
                return;
            } else {
                ReaderTook();
                s.written += int(n);
            }
        }
        if (s.written >= s.bytes.size()) {
            if (s.lost && s.frameStart)
                ++droppedFrames_;
            steps_.removeFirst();
            continue;
        }
        // Paced: wake for the last byte of the step, or every 0.5 ms on a slow line, so
        // that bytes trickle out as they would but without a wake-up per byte.
        qint64 next = now + 5000000;
        if (pacing_) {
            const qint64 nextByte = s.startNs + byteNs * (s.written + 1);
            const qint64 lastByte = s.startNs + byteNs * s.bytes.size();
            next = std::max(nextByte, std::min(lastByte, now + 500000));
        }
        drainTimer_.StartNs(next - now);
        return;
    }
}

void PtyLine::CloseMaster() {
    delete readNotifier_;
    readNotifier_ = nullptr;
    if (slaveKeepFd_ >= 0)
        ::close(slaveKeepFd_);
    if (masterFd_ >= 0)
        ::close(masterFd_);
    slaveKeepFd_ = -1;
    masterFd_ = -1;
    steps_.clear();
    drainTimer_.Stop();
    arrivals_.clear();
    arrivalTimer_.Stop();
}

void PtyLine::Vanish() {
    if (!IsOpen())
        return;
    CloseMaster();
    RemoveOwnLink();
    sensor_->LineClosed();
    emit Vanished();
}

} // namespace sim
