#pragma once

// What pelko-cli publish puts on the broker, as bytes: one data frame as a JSON object,
// the status messages, and the names that become topic levels. Pure: no broker, no line.

#include "params/sensorparameters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace cli {

// One frame, on one line, with the record file's scaling (GF and PP in the sensor's
// tenths as a decimal with one place):
//   {"seq":1,"time":"2026-12-15T14:03:07.123Z","ch_ref":1200,"ch_dir":800,"ch_dif":400,
//    "norm":666,"int":600,"gf":85.3,"pp":0.0,"vector":255,"temp":31}
// time is the moment the frame arrived, in UTC with milliseconds.
QByteArray FrameJson(int64_t seq, const QDateTime& arrived, const params::MeasuredData& m);

// The time as it stands in the messages: "2026-12-15T14:03:07.123Z".
QByteArray IsoUtcMs(const QDateTime& time);

// The retained status: {"state":"online","id":"...","line":"...","time":"..."}, a lost
// line {"state":"line-lost","reason":"...","time":"..."}, and the last will
// {"state":"offline"} (also sent when the run ends). Texts are escaped for JSON.
QByteArray OnlineStatus(const QString& identification, const QString& line, const QDateTime& now);
QByteArray LineLostStatus(const QString& reason, const QDateTime& now);
QByteArray OfflineStatus();

// A text as a JSON string, quotes included.
QByteArray JsonString(const QString& text);

// A name that can stand as one topic level: letters, digits, '-', '_' and '.' kept,
// every other run of characters (blanks, '/', '+', '#', control characters) one '_',
// none at either end; "sensor" when nothing is left.
QString TopicSafeName(const QString& text);

// Why a name given with --sensor-name or a prefix given with --topic-prefix cannot be
// used; empty when it can. A name is one level; a prefix may have several, none empty.
QString SensorNameProblem(const QString& name);
QString TopicPrefixProblem(const QString& prefix);

} // namespace cli
