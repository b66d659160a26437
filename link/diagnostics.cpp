/*
 * Keeps the running record of what the line does and turns it into text for the operator. The Note
 * functions change the record they are given and take the time as an argument, while the line-loss
 * handler and the two reset functions work on the program-wide one. A request and its reply meet
 * in requestAt: NoteRequestSent sets it, and NoteReplyWaitEnded turns it into a round trip and
 * clears it. The two text functions only read the record.
 */
#include "link/diagnostics.h"

#include "link/baudrate.h"
#include "link/frame.h"
#include "link/linkstate.h"
#include "link/reconnect.h"
#include "link/transactions.h"
#include "link/transport.h"

#include <QStringList>

#include <algorithm>

inline namespace pelko {
namespace link {

LinkDiagnostics diagnostics;

namespace {

// One decimal is kept: 0.01234 s becomes "12.3".
QString Ms(double seconds) {
    return QString::number(seconds * 1000.0, 'f', 1);
}

QString Stamp(const QDateTime& when) {
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

} // namespace

void ResetDiagnostics() {
    diagnostics = LinkDiagnostics{};
}

// The surviving parts are carried into a fresh record, so a counter added later starts again
// without a line here. requestAt falls back to -1, and a request left open on the old line cannot
// give a round trip on the new one.
void StartConnectionCounters() {
    LinkDiagnostics next;
    next.errors = std::move(diagnostics.errors);
    next.lastOpenFailure = diagnostics.lastOpenFailure;
    diagnostics = std::move(next);
}

void NoteLinkError(LinkDiagnostics& d, const QString& text, const QDateTime& when) {
    if (d.quiet) {
        return;
    }
    d.errors.push_back(LinkError{when, text});
    // With eight entries kept, the ninth failure pushes out the first.
    while (d.errors.size() > LinkDiagnostics::maxErrors) {
        d.errors.pop_front();
    }
}

void NoteOpenFailure(LinkDiagnostics& d, const QString& text, const QDateTime& when) {
    // Stored ahead of the quiet test in NoteLinkError, so a quiet reconnection attempt still
    // updates the reason shown on the panel although the list stays as it was.
    d.lastOpenFailure = LinkError{when, text};
    NoteLinkError(d, QStringLiteral("did not open: ") + text, when);
}

void NoteRequestSent(LinkDiagnostics& d, double now) {
    ++d.requestsSent;
    d.requestAt = now;
}

void NoteReplyWaitEnded(LinkDiagnostics& d, bool complete, int bytesWaiting, double now) {
    if (complete) {
        ++d.repliesReceived;
        // A reply with no request time on record counts as received but leaves the round-trip
        // times alone.
        if (d.requestAt >= 0.0) {
            d.rttLast = std::max(0.0, now - d.requestAt);
            d.rttSum += d.rttLast;
            d.rttMax = std::max(d.rttMax, d.rttLast);
        }
    } else {
        ++d.timeouts;
        // Only the surplus over one frame counts: 40 bytes waiting add 4, while 36 or fewer add
        // nothing. The comparison comes before the unsigned cast, so the difference cannot wrap.
        if (bytesWaiting > frameSize) {
            d.unsolicitedBytes += static_cast<uint64_t>(bytesWaiting - frameSize);
        }
    }
    // Cleared after a time-out as well, or a late reply would be timed against a request already
    // given up.
    d.requestAt = -1.0;
}

void CountLineLoss(Transport& line) {
    // The line is both sender and context, so the connection ends when the line is destroyed. Call
    // this once per Transport: a second call would count each loss twice.
    QObject::connect(&line, &Transport::linkLost, &line, [] {
        ++diagnostics.linesLost;
        NoteLinkError(diagnostics, QStringLiteral("line lost"), QDateTime::currentDateTime());
    });
}

QString CountersText(const LinkDiagnostics& d) {
    // Short lines: the block is as narrow as the panel.
    QString text = QStringLiteral("REQUESTS %1  REPLIES %2\n"
                                  "TIMEOUTS %3  ECHO %4\n"
                                  "DROPPED %5 B  LOST %6\n"
                                  "RTT %7/%8/%9 ms")
                       .arg(d.requestsSent)
                       .arg(d.repliesReceived)
                       .arg(d.timeouts)
                       .arg(d.echoFailures)
                       .arg(d.BytesDropped())
                       .arg(d.linesLost)
                       .arg(Ms(d.rttLast), Ms(d.RttMean()), Ms(d.rttMax));
    if (!d.lastOpenFailure.text.isEmpty()) {
        // Time and reason go in through one arg call, so a percent sign followed by a digit in the
        // reason is not taken for a marker.
        text += QStringLiteral("\nNOT OPENED %1 %2")
                    .arg(d.lastOpenFailure.when.toString(QStringLiteral("HH:mm:ss")),
                         d.lastOpenFailure.text);
    }
    return text;
}

// The report describes the records passed in, except for the reconnection switch, which
// ReconnectEnabled supplies. now appears only in the heading.
QString DiagnosticsReport(const LinkState& s, const TransferState& t, const LinkDiagnostics& d,
                          const QString& devicePath, const QDateTime& now) {
    QStringList lines;
    lines << QStringLiteral("PELKO-Scope link report, %1").arg(Stamp(now));
    if (s.comprotocol == 1) {
        lines << QStringLiteral("Line: TCP/IP to %1 port %2, %3")
                     .arg(s.ipBuf, s.portNumStr,
                          s.tcpcon ? QStringLiteral("connected") : QStringLiteral("not connected"));
    } else {
        lines << QStringLiteral("Line: RS232 port %1 (%2) at %3 baud, %4")
                     .arg(s.comport)
                     .arg(devicePath.isEmpty() ? QStringLiteral("no device") : devicePath)
                     .arg(BaudFromIndex(s.baudrate))
                     .arg(s.comPort ? QStringLiteral("open") : QStringLiteral("closed"));
    }
    // IdentificationText gets a bare pointer without a length, so a version shorter than a whole
    // frame is not passed on and shows as "(none)".
    const QString id = t.version.size() >= frameSize
                           ? IdentificationText(reinterpret_cast<const uint8_t*>(t.version.constData()))
                           : QString();
    lines << QStringLiteral("Identification: %1")
                 .arg(id.isEmpty() ? QStringLiteral("(none)") : id);
    lines << QStringLiteral("Requests sent %1, replies received %2")
                 .arg(d.requestsSent)
                 .arg(d.repliesReceived);
    lines << QStringLiteral("Time-outs %1, echo failures %2, lines lost %3")
                 .arg(d.timeouts)
                 .arg(d.echoFailures)
                 .arg(d.linesLost);
    lines << QStringLiteral("Bytes dropped %1 (stale input %2, unsolicited %3, garbage skipped %4)")
                 .arg(d.BytesDropped())
                 .arg(d.staleBytes)
                 .arg(d.unsolicitedBytes)
                 .arg(d.garbageBytes);
    lines << QStringLiteral("Round trip last %1 ms, mean %2 ms, max %3 ms")
                 .arg(Ms(d.rttLast), Ms(d.RttMean()), Ms(d.rttMax));
    lines << QStringLiteral("Reconnecting automatically %1, attempts %2")
                 .arg(ReconnectEnabled() ? QStringLiteral("on") : QStringLiteral("off"))
                 .arg(d.reconnectAttempts);
    lines << QStringLiteral("Last open failure: %1")
                 .arg(d.lastOpenFailure.text.isEmpty()
                          ? QStringLiteral("(none)")
                          : Stamp(d.lastOpenFailure.when) + QStringLiteral("  ") +
                                d.lastOpenFailure.text);
    lines << QStringLiteral("Latest failures:");
    if (d.errors.empty()) {
        lines << QStringLiteral("  (none)");
    }
    for (const LinkError& e : d.errors) {
        lines << QStringLiteral("  %1  %2").arg(Stamp(e.when), e.text);
    }
    // join puts line breaks only between the lines; the last one is added here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace link
} // namespace pelko
