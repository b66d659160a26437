#pragma once

// Whether the measured values on show are current. After a failed exchange or a lost line
// the last frame stays on show (its values are what the sensor last measured), but read
// from a distance it would pass for a live one: every display, bar, lamp and chart that
// shows it is drawn faded, and the big displays' captions say it is not current, until the
// next frame arrives.

#include <QString>

#include <cstdint>

namespace panels {

// The captions beneath the big displays: why the big GF display is green or red (a
// vector recognised, or none), and what the big vector number means.
inline constexpr char captionNotCurrent[] = "NOT CURRENT";
QString GfCaption(uint16_t vec);
QString VecCaption(uint16_t vec);

// The state of the values on show (panels/valuestate.h) onto the panels: the displays
// faded unless live, the state lines, the captions. At start-up: none received yet.
void ShowValueState();
// The values on show become not current (a failed exchange, a lost line): faded, the
// state line saying since when and why (the link's reason), the captions "NOT CURRENT".
void MarkValuesNotCurrent();
// A frame has just been shown. Within a loop (poll = 1) the values are live; a frame on
// its own (the profile's) is shown as stopped at once, with its time. One clock reading
// and a flag test per frame while live.
void MarkValuesCurrent();
// A loop that brought live values has ended (STOP, the end of a recording or of the
// monitoring): the last values stay, faded, with their time (the charts keep their
// colours: they show what came); the trigger lamp goes out.
void MarkValuesStopped();
// The channels of the frame just shown that are at their limit ("CH_DIR"), empty for
// none: the live state line names them.
void MarkChannelsAtLimit(const QString& channels);

// The monitor's figures and chart describe the parts since RESET: drawn faded while there
// is none (no measurement) and while the values on show are not current, not after STOP.
void ShowPartFigures(bool partsHeld);

// The sensor's own sending (monitor, triggered recording) has ended: it sends a frame per
// part, so the lamp shows the last part's trigger, not whether the sensor is triggered
// now. It goes out.
void TriggerLampOut();

// Shows the channels of a measurement outside the data frames (the reference
// calibration's): each display with its bar, both current.
void ShowChannelPair(uint16_t chDir, uint16_t chRef);

} // namespace panels
