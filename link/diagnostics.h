#pragma once

// What the line has been doing, counted per connection for the operator and a maintainer:
// requests and replies, failures by kind, bytes the exchanges had to throw away, and the
// round-trip time of each exchange. The link operations count as they go (a few
// additions per frame, nothing that shows in the live loop); the interface panel shows
// the counters and copies the report.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <deque>

inline namespace pelko {
namespace link {

struct LinkState;
class Transport;
struct TransferState;

// One failure of the line, with the wall-clock time it happened.
struct LinkError {
    QDateTime when;
    QString text;
};

// Counters of the connection in use. A new connection attempt starts them again.
struct LinkDiagnostics {
    uint64_t requestsSent = 0;   // requests that left whole (not the switch of automatic sending)
    uint64_t repliesReceived = 0; // complete 36-byte replies
    uint64_t timeouts = 0;       // waits that ended without a whole reply
    uint64_t echoFailures = 0;   // whole replies whose echo did not fit the request
    uint64_t staleBytes = 0;     // bytes waiting before a request, flushed unread
    uint64_t unsolicitedBytes = 0; // bytes that came while no reply was expected, or beyond one
    uint64_t garbageBytes = 0;   // bytes of automatic sending the frame reader skipped or dropped
    uint64_t linesLost = 0;      // device gone or connection closed by the other end
    uint64_t reconnectAttempts = 0; // attempts of the reconnection to open the line again
    // Round-trip times in seconds: request written to reply complete.
    double rttLast = 0.0;
    double rttSum = 0.0;
    double rttMax = 0.0;
    double requestAt = -1.0; // Timer seconds of the request under way; < 0 when none
    // The reason the last port or connection did not open, and when.
    LinkError lastOpenFailure;
    // The latest failures, oldest first, at most maxErrors.
    std::deque<LinkError> errors;
    static constexpr size_t maxErrors = 8;
    // A reconnection attempt is under way: its failures, one every 2 s, are not listed one
    // by one (they would push out the failure that lost the line).
    bool quiet = false;

    uint64_t BytesDropped() const { return staleBytes + unsolicitedBytes + garbageBytes; }
    double RttMean() const { return repliesReceived ? rttSum / repliesReceived : 0.0; }
};

extern LinkDiagnostics diagnostics;

// Everything back to the start (the program's start).
void ResetDiagnostics();
// A new connection attempt: the counters start again; the latest failures and the last
// open failure stay, since they are what the operator asks about next.
void StartConnectionCounters();
// Adds a failure to the latest ones, dropping the oldest beyond maxErrors.
void NoteLinkError(LinkDiagnostics& d, const QString& text, const QDateTime& when);
// The reason a port or connection did not open; also one of the latest failures.
void NoteOpenFailure(LinkDiagnostics& d, const QString& text, const QDateTime& when);
// A request left whole at Timer seconds now.
void NoteRequestSent(LinkDiagnostics& d, double now);
// The end of a wait for a reply at Timer seconds now: a whole reply, or a time-out
// with the bytes that came (more than a frame: the surplus is counted as dropped).
void NoteReplyWaitEnded(LinkDiagnostics& d, bool complete, int bytesWaiting, double now);

// Counts the line's loss (device gone, connection closed by the other end) when it comes.
void CountLineLoss(Transport& line);

// The counters as the interface panel shows them: two short lines (round trip as last,
// mean and maximum), and a third with the last open failure's time and reason when there
// was one (the status displays show "TIMEOUT" right after it).
QString CountersText(const LinkDiagnostics& d);
// The one-screen report for a maintainer: line and settings (devicePath: the serial
// port's device, empty when unknown), identification, counters and the latest failures
// with their times.
QString DiagnosticsReport(const LinkState& s, const TransferState& t, const LinkDiagnostics& d,
                          const QString& devicePath, const QDateTime& now);

} // namespace link
} // namespace pelko
