#pragma once

inline namespace pelko {
namespace link {

// For the loops that take the frames the sensor sends by itself (the recorder's
// triggered recording, the gloss monitor).

// Tells the sensor to start sending data frames by itself (ORD_AUTOSEND with 1). No echo
// is awaited and the serial queues are not flushed.
void StartAutoSend();

// Waits for the next frame of automatic sending, with no time-out, until it is in or
// poll = 0:
//   serial: until 36 or more bytes are waiting; then reads all waiting bytes into
//           szReadBuf, dataSize = their count, bytesToRead = 36 - dataSize (so 0 only for
//           exactly one frame);
//   TCP:    bytesToRead = dataSize = 36, bytes taken into szReadBuf as they come (frames
//           that arrived together are taken one per call).
// The caller uses the frame when bytesToRead = 0, and drops the bytes otherwise. A line
// that is lost meanwhile ends in SetPopupTimeout (poll = 0), because no frame can come
// any more and the loop would wait for ever.
void WaitAutoSendFrame();

} // namespace link
} // namespace pelko
