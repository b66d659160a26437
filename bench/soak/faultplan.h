#pragma once

// What the soak does next: an exchange of one kind, and perhaps a fault of the simulator
// aimed at one of its requests, given as the control commands that arm it.
//
// Every fault is aimed where the program's exchange rules must notice it: a missing,
// late, short or cut-up reply on any request; stray bytes, extra bytes, a wrong header or
// a wrong echo only on a request whose reply is checked as an echo (a data reply is taken
// by its length alone) and that is not the last of its exchange, so that the bytes left
// over are seen there too (extra bytes only on the pseudo-terminal: over TCP the program
// takes 36 bytes and drops the rest before its next request); the line closing, vanishing or falling silent before a request
// that is still to come.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <random>

namespace soak {

enum class Kind { Download, Upload, Live, Profile, LineCheck };
enum class Fault {
    None,
    NoReply,
    Delay,
    Split,
    Cut,
    Extra,
    WrongHeader,
    WrongEcho,
    StrayBytes,
    Close,
    Vanish,
    Silence
};
inline constexpr int FAULT_KINDS = int(Fault::Silence) + 1;

const char* KindName(Kind kind);
const char* FaultName(Fault fault);

struct Step {
    Kind kind = Kind::Download;
    bool eeprom = false; // download / upload with the EEPROM as target
    int liveFrames = 0;  // live: frames the loop takes before it is stopped
    Fault fault = Fault::None;
    QStringList arm; // control commands that arm the fault just before the exchange
};

// One request of an exchange: its order, the word 2 a fault rule can select it by (-1:
// any), and whether its reply is checked as an echo.
struct Request {
    int order = 0;
    int row = -1;
    bool echo = false;
    bool answered = true; // ORD_AUTOSEND 0 gets no reply
};

// The requests an exchange sends when nothing goes wrong, in order.
QList<Request> RequestsOf(const Step& step);

class FaultPlan {
public:
    // replyLimitMs: the program's limit for a reply; a late reply or a gap in a cut-up
    // reply is made longer than that. pty: the line is the pseudo-terminal (a vanished
    // line is one that disappears, on TCP the server drops the client).
    FaultPlan(uint64_t seed, double faultShare, int replyLimitMs)
        : rng_(seed), faultShare_(faultShare), replyLimitMs_(replyLimitMs) {}

    Step Next(bool pty);

private:
    int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }
    void Arm(Step& step, bool pty);

    std::mt19937_64 rng_;
    double faultShare_;
    int replyLimitMs_;
};

} // namespace soak
