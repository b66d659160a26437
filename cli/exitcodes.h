#pragma once

namespace cli {

// The exit status of pelko-cli, one for each way a run can end, so that a script can tell
// a typing error from a sensor that does not answer. Listed in --help and the README.
enum ExitCode : int {
    EXIT_OK = 0,         // done
    EXIT_USAGE = 2,      // the command line is wrong (or names a settings directory that is not there)
    EXIT_NOT_OPENED = 3, // the line did not open: no serial port, no server
    EXIT_NO_REPLY = 4,   // the sensor did not answer in time, or the line was lost
    EXIT_ECHO = 5,       // the sensor answered, but not with the echo or reply asked for
    EXIT_FILE = 6,       // a file could not be read or written, or is not what it must be
                         // (publish: frames neither the queue nor the broker took)
    EXIT_BROKER = 7,     // publish: frames were still waiting for the broker when the run
                         // ended; set-limits: the broker did not take the limits in time
    EXIT_QUEUE_BUSY = 8, // publish: another publisher is using the queue directory
};

} // namespace cli
