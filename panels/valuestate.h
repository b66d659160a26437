#pragma once

// The one state of the values on show, for the operator to read from a distance: none
// received yet, live (a loop brings frame after frame), stopped (the last frame stays, with
// its time), or not current (the line was lost or the sensor did not answer, with the
// reason). Every display that shows the last frame follows it: drawn as usual only while
// live, faded otherwise (a chart, a history of frames, only before the first and while
// not current); the scope's state line, the monitor's and the big displays' captions say
// which state and since when.

#include <QDateTime>
#include <QString>

namespace panels {

enum class ValuesShown { None, Live, Stopped, NotCurrent };

struct ValueState {
    ValuesShown shown = ValuesShown::None;
    double lastFrameAt = -1.0; // Timer seconds of the last frame shown, < 0 before the first
    QDateTime lastFrame;       // wall-clock time of it, once the values stopped
    QDateTime since;           // when they became not current
    QString reason;            // why, in the operator's words
    QString atLimit;           // channels of the last frame at their limit ("CH_DIR")
};

extern ValueState valueState;

void ResetValueState();

// The state line: "NO VALUES YET", "LIVE", "STOPPED - LAST VALUES 14:03:07", "NOT CURRENT
// SINCE 14:03:10 - the sensor did not answer within 3.0 s"; a live frame with a channel at
// its limit adds it ("LIVE - CH_DIR AT ITS LIMIT 4095").
QString ValueStateText(const ValueState& s);
// Its background and text colours (0xRRGGBB): grey, green, amber, red.
int ValueStateBackground(ValuesShown shown);
int ValueStateInk(ValuesShown shown);
// The big displays' caption outside the live state ("STOPPED 14:03:07", "NOT CURRENT",
// "NO VALUES YET"); empty while live, where they say what the vector is.
QString ValueStateCaption(const ValueState& s);

// What an operator is to be told when the values on show are used (recorded by hand)
// while not live: that they are zeros, or from when they are and why they are old.
// Empty while live.
QString StaleValuesNotice(const ValueState& s, const QDateTime& now);

} // namespace panels
