#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// Faults the sensor can be told to show: ways a reply can fail, and faults of the line.
namespace sim {

enum class FaultKind {
    NoReply,     // the request gets no reply
    Delay,       // the reply leaves value ms late
    Split,       // the reply leaves in pieces with gaps between them
    Cut,         // only the first value bytes of the reply leave
    Extra,       // value extra bytes follow the reply
    WrongHeader, // word 0 of the reply is 0x00AB instead of 0x00AA
    WrongEcho,   // one echoed word is changed (value = word index; 0 = the last echoed word)
    Verbatim,    // the request itself comes back unchanged
    Garbage,     // value stray bytes go out just before the reply (or automatic frame)
};

// One fault and the requests it applies to. order and row (request word 2) of -1 match
// any; every = n applies it to every n-th matching request only (1 = each one).
struct FaultRule {
    FaultKind kind = FaultKind::NoReply;
    int order = -1;
    int row = -1;
    int every = 1;
    int value = 0;
    QList<int> pieces; // Split: byte counts of the pieces; the last one takes the rest
    int gapMs = 0;     // Split: pause between pieces
    int matched = 0;   // matching requests seen so far (kept by the sensor)
};

// Everything that is wrong with the sensor at present.
struct Faults {
    QList<FaultRule> rules;
    int closeAfterFrames = 0;    // > 0: the line closes after the reply to that request
    int silentAfterFrames = -1;  // >= 0: no reply at all after that many requests
    int unsolicitedEveryMs = 0;  // > 0: unsolicitedBytes go out on their own this often
    QByteArray unsolicitedBytes; // default: "DE AD BE EF"
};

// extra= and garbage= add at most this many bytes to a reply: more would test nothing a
// real line could show and would tie up memory and the line for every reply.
constexpr int MAX_FAULT_BYTES = 65536;

// The names of the rules (no-reply, delay, ...), as the help texts list them.
QStringList FaultNames();

// Reads one rule in the text form of the command line and the control channel:
//   NAME[=VALUE][,order=N][,row=N][,every=N][,gap=MS]
// with NAME one of no-reply, delay (VALUE ms), split (VALUE like 20+16, gap=MS),
// cut (VALUE bytes kept), extra (VALUE bytes), wrong-header, wrong-echo (VALUE word),
// verbatim, garbage (VALUE bytes); extra and garbage at most MAX_FAULT_BYTES. Returns an empty text on success, else what is wrong.
QString ParseFaultRule(const QString& text, FaultRule* rule);

// The rule in the same text form (for the log and the control channel's listing).
QString DescribeFaultRule(const FaultRule& rule);

// Default unsolicited bytes.
QByteArray DefaultUnsolicitedBytes();

// n stray bytes of the garbage fault: DE AD BE EF repeated.
QByteArray GarbageBytes(int n);

// Hex text such as "00 55 00 05" or "00550005" into bytes; false on an odd count or a
// character that is not hex.
bool ParseHex(const QString& text, QByteArray* bytes);

} // namespace sim
