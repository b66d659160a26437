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

// The values on show become not current: faded, captions saying so.
void MarkValuesNotCurrent();
// A frame has just been shown: everything it wrote is current again.
void MarkValuesCurrent();

// The monitor's figures and chart describe the parts since RESET: drawn faded while there
// is none (no measurement) and while the values on show are not current.
void ShowPartFigures(bool partsHeld);

// The sensor's own sending (monitor, triggered recording) has ended: it sends a frame per
// part, so the lamp shows the last part's trigger, not whether the sensor is triggered
// now. It goes out.
void TriggerLampOut();

// Shows the channels of a measurement outside the data frames (the reference
// calibration's): each display with its bar, both current.
void ShowChannelPair(uint16_t chDir, uint16_t chRef);

} // namespace panels
