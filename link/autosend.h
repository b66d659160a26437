#pragma once

#include <cstdint>

inline namespace pelko {
namespace link {

// For the loops that take the frames the sensor sends by itself (the recorder's
// triggered recording, the gloss monitor). The stream is read by linkState.autoSendReader,
// which keeps every whole frame in order however the line cuts it into reads.

// Tells the sensor to start sending data frames by itself (ORD_AUTOSEND with 1) and starts
// a fresh stream. No echo is awaited and the serial queues are not flushed.
void StartAutoSend();

// Waits for the next frame of automatic sending, with no time-out, until one is whole or
// poll = 0. While frames come faster than they are taken, pending user-interface events
// are still handled every few milliseconds, so that STOP works and the displays follow. A frame that is waiting already is handed out at once, also when poll is 0.
// With a frame: its 36 bytes in szReadBuf, dataSize = 36, bytesToRead = 0. Without (poll
// went to 0): bytesToRead = 36. Bytes that cannot be a frame are skipped; a frame whose
// word 0 is not ECHO_HEAD is dropped (both counted by the reader). A line that is lost
// meanwhile ends in SetPopupTimeout (poll = 0), because no frame can come any more and the
// loop would wait for ever.
void WaitAutoSendFrame();

// Ends automatic sending without losing what the sensor sent before it heard the order:
// ORD_AUTOSEND with 0 goes out with nothing flushed, and the stream is still read.
// WaitAutoSendTail then hands out the frames that follow.
void EndAutoSend();
// After EndAutoSend: the next frame of the stream's tail (in szReadBuf, as
// WaitAutoSendFrame leaves it) and true; false once the line has been quiet for a while
// (the frame on the wire and those sent while the order travelled have come), when it is
// lost, or when a sensor that does not stop has sent for tailLimitSeconds. On false the
// stream is over and the line carries replies again.
bool WaitAutoSendTail();

// Whole frames of automatic sending already received and not yet taken: a loop that is
// behind can skip its redraw while this is not 0.
int AutoSendFramesWaiting();

// Starts the reader on a fresh stream; what it skipped or still held of the old one goes to
// the link's dropped bytes first.
void RestartAutoSendStream();

// Moves what the line in use has received into the reader, without waiting. Called by the
// waits and by the TCP data-ready event while automatic sending is read.
void TakeAutoSendBytes();

} // namespace link
} // namespace pelko
