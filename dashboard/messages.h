#pragma once

// The two messages a publishing sensor puts on the broker, read as the plant overview
// needs them. Everything in them comes from outside: a message that is not what a
// publisher sends is refused with the reason, never half taken, and texts are cut to a
// length a tile can show.

#include "dashboard/figures.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace dashboard {

enum class SensorState { Unknown, Online, Quiet, LineLost, Offline };

// The state's word in a status message and on the page: "online", "quiet", "line-lost",
// "offline" ("unknown" before the first status).
QString StateWord(SensorState state);

// The retained status of PREFIX/NAME/status, time being since when the state holds:
//   {"state":"online","run":R,"id":"...","line":"...","time":"...","last_frame":"...",
//    "band":{"gf":G,"tol":T}}
//   {"state":"quiet",...as online...}
//   {"state":"line-lost","run":R,"reason":"...","time":"...","last_frame":"..."}
//   {"state":"offline","run":R} (the last will and a clean end, without a time)
struct StatusMessage {
    SensorState state = SensorState::Unknown;
    QString id;
    QString line;
    QString reason;
    QDateTime time;           // invalid when the message has none
    QString lastFrame;        // the time of the publisher's last frame, as sent
    std::optional<cli::GlossBand> band; // in GF evaluation, online and quiet only
};

// One frame of PREFIX/NAME/data: {"run":...,"seq":N,"time":"...","gf":85.3,...}. A frame
// is named by (run, seq); a publisher without runs sends none.
struct DataMessage {
    QString run;
    qint64 seq = 0;
    double gf = 0.0;
    QString time; // as sent; checked as a time only when shown
};

// Longest text kept from a message.
constexpr int textLimit = 200;

// The largest gloss value, set-point or tolerance a sensor's word carries: tenths in 16
// bits. A message with a number beyond what a sensor can send (or below 0) is refused.
constexpr double glossWordMax = 6553.5;

std::optional<StatusMessage> ParseStatus(const QByteArray& payload, QString* why);
std::optional<DataMessage> ParseData(const QByteArray& payload, QString* why);

} // namespace dashboard
