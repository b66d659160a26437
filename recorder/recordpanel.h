#pragma once

// The recorder panel's operations: the controls of the chosen mode, the record time, the
// record file, and the timed, triggered and manual recordings.

#include <QString>

namespace recorder {

// The recording modes of the RECORD MODE ring.
enum : int {
    MODE_TIMED_COUNT = 0, // one request per interval, a fixed number of lines
    MODE_TIMED_UNTIL_STOP = 1,
    MODE_MANUAL = 2,    // one line per press, from the values held
    MODE_TRIGGERED = 3, // the frames the sensor sends by itself
};

// The recorder panel's handle.
int RecPanel();
// The mode now chosen on the panel.
int RecordMode();

// Shows the controls of the chosen mode and hides the others; a mode outside 0-3 changes
// nothing.
void InitRecordPanel();
// Interval and count from the panel into zeitint and anzwerte; recorded 0, remaining =
// count, and the recording time as days, hours, minutes, seconds.
void CalcRecTime();
// Lets the operator choose the record file and starts it with the header line.
void SelRecFile();
// The question before a recording, with the file it will go into named beneath it: the
// question alone asks after a name the operator cannot see.
QString RightFileQuestion();

// Timed recording: confirmation and warning, then RecordFrame, then "File has been
// saved!" unless a line could not be written.
void Record();
// The timed loop: one request per interval until stopped, timed out, the count reached or
// a line failed.
void RecordFrame();
// Waits for the end of the current interval (zeitint seconds from recstart) in the event
// loop, or until poll = 0.
void SlowDown();

// The whole triggered recording behind its start button.
void StartTriggeredRecording();
// The triggered loop: every frame the sensor sends by itself, until stopped or a line
// failed; it ends with the sensor's automatic sending stopped.
void TriggeredRecord();

// One line from the values now held (nothing is fetched).
void RecordManually();

} // namespace recorder
