#pragma once

// What the page receives, as JSON text. Every text that came from a sensor or the broker
// is a JSON string here and is set as text by the page, never as markup.
//
//   {"type":"full"|"update","time":"...","trend":1000,"ignored":0,"setAside":0,
//    "tooLarge":0,"dropped":0,
//    "broker":{"connected":true,"text":"..."},
//    "history":{"kept":true,"days":90,"text":"..."},
//    "alarmTopic":{"publish":true,"baselineParts":100,"waiting":0,"dropped":0,"problem":""},
//    "order":["line3","line1"],                    every sensor, worst first
//    "sensors":[{"name":"line3","state":"online","since":"...","id":"...","line":"...",
//                "reason":"","band":{"gf":85,"tol":5}|null,"gf":84.9|null,
//                "inBand":true|null,"lastFrame":"...","fps":99.8,"frames":1234,
//                "repeats":0,"bad":0,"badReason":"","count":1000,"mean":85.1,"sd":0.4,
//                "badPercent":0.1|null,"cp":4.1|null,"cpk":3.9|null,"noCapability":"",
//                "rules":{"alarm":false,"limits":...,"baseline":...,"alarms":[...]},
//                "values":[...]}]}
//
// "setAside": sensors that gave way to new ones; "tooLarge" and "dropped": messages the
// broker connection left out, larger than it takes or beyond what may wait. "order" names
// every sensor kept, so a tile whose sensor is not in it is gone.
// "alarmTopic": whether alarms go to the broker, and how many wait for it or were dropped.
// "rules": the run rules' limits, baseline and alarms as dashboard/alarmjson.h writes them
// (the alarms without their limits).
// In "full" every sensor is there and "values" are its whole trend; in "update" only the
// sensors that changed, and "values" are those that came since the previous update, to
// be appended to what the page holds (which keeps the last "trend" of them); "rules" only
// when they changed since.

#include "dashboard/plant.h"

#include <QByteArray>
#include <QDateTime>

namespace dashboard {

QByteArray FullJson(const Plant& plant, const QDateTime& now);

// The sensors that changed since the last update, which are then marked as sent; empty
// when nothing changed.
QByteArray UpdateJson(Plant& plant, const QDateTime& now);

// "no band", "fewer than two values", "no spread", or empty.
QByteArray NoCapabilityText(NoCapability why);

} // namespace dashboard
