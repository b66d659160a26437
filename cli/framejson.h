#pragma once

// What pelko-cli publish puts on the broker, as bytes: one data frame as a JSON object,
// the status messages, and the names that become topic levels. Pure: no broker, no line.

#include "cli/glossband.h"
#include "params/sensorparameters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

namespace cli {

// One frame, on one line, with the record file's scaling (GF and PP in the sensor's
// tenths as a decimal with one place):
//   {"run":"9f3c2a7d41b08e65","seq":1,"time":"2026-12-15T14:03:07.123Z","ch_ref":1200,
//    "ch_dir":800,"ch_dif":400,"norm":666,"int":600,"gf":85.3,"pp":0.0,"vector":255,
//    "temp":31}
// run names the run of publish and seq counts its frames from 1, so that (run, seq)
// names a frame: one that comes twice (sent again after a restart) is the same message.
// time is the moment the frame arrived, in UTC with milliseconds.
QByteArray FrameJson(const QByteArray& run, int64_t seq, const QDateTime& arrived,
                     const params::MeasuredData& m);

// A new run's name: 16 lower-case hexadecimal digits from the system's random source.
QByteArray NewRunId();

// The band of a parameter set: in GF evaluation (evalmode 1) row 0's GF and GF TOL,
// otherwise none.
std::optional<GlossBand> BandOf(const params::SensorParameters& parameters);

// What the retained status says about the publisher and its sensor.
struct PublisherStatus {
    QByteArray state; // "online", "quiet" or "line-lost"
    QByteArray run;
    QString id;                    // the identification text (online, quiet)
    QString line;                  // the line (online, quiet)
    QString reason;                // why the line was lost (line-lost)
    QDateTime since;               // when this state began
    QDateTime lastFrame;           // the last frame's arrival; invalid until one came
    std::optional<GlossBand> band; // online and quiet, in GF evaluation
};

// The time as it stands in the messages: "2026-12-15T14:03:07.123Z".
QByteArray IsoUtcMs(const QDateTime& time);

// The retained status, one of
//   {"state":"online","run":R,"id":"...","line":"...","time":T,"last_frame":T,
//    "band":{"gf":85.0,"tol":5.0}}
//   {"state":"quiet", ... the same fields}
//   {"state":"line-lost","run":R,"reason":"...","time":T,"last_frame":T}
// time is when the state began; last_frame is left out until a frame came, band outside
// GF evaluation and while the line is lost. Texts are escaped for JSON.
QByteArray StatusJson(const PublisherStatus& status);
// The last will, also sent when the run ends: {"state":"offline","run":R}.
QByteArray OfflineStatus(const QByteArray& run);

// A text as a JSON string, quotes included.
QByteArray JsonString(const QString& text);

// A name that can stand as one topic level: letters, digits, '-', '_' and '.' kept,
// every other run of characters (blanks, '/', '+', '#', control characters) one '_',
// none at either end; "sensor" when nothing is left, or only "." or "..".
QString TopicSafeName(const QString& text);

// Why a name given with --sensor-name or a prefix given with --topic-prefix cannot be
// used; empty when it can. A name is one level, and a plain part of a path ("." and ".."
// refused); a prefix may have several levels, none empty.
QString SensorNameProblem(const QString& name);
QString TopicPrefixProblem(const QString& prefix);

} // namespace cli
