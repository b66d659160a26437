#pragma once

// What pelko-cli writes to standard output, checked: every byte reaches the system or the
// command learns why not (a full disk, a reader that has gone away), so that a run never
// ends with success for data that was not written. The bytes go straight to the
// descriptor, so each line leaves at once and a pipe sees each frame as it comes.

#include "recorder/disksync.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

namespace cli {

class Output {
public:
    explicit Output(FILE* destination) : stream(destination) {}

    // Writes all of bytes. False when they could not all be written: Error() then gives
    // the system's reason, and every later Write fails at once. Into a file (standard
    // output redirected), what was written reaches the disk at most a second later.
    bool Write(const QByteArray& bytes);
    // At the end: what was written into a file reaches the disk now. False as Write.
    bool Finish();
    // Whether the reader of a pipe or socket has gone, so that nothing written could be
    // read any more. Found without writing, for a loop that waits for the sensor; once
    // found, the output counts as failed with the reason of a closed pipe.
    bool ReaderGone();
    bool Failed() const { return !error.isEmpty(); }
    // "standard output cannot be written: No space left on device"
    QString Error() const { return error; }
    // Syncs of a file output to the disk so far.
    int64_t Syncs() const { return sync.Syncs(); }

private:
    void Fail(int errorNumber);

    FILE* stream;
    QString error;
    int toFile = -1; // whether the output is a regular file; -1 not known yet
    recorder::DiskSync sync;
};

} // namespace cli
