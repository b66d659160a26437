#pragma once

// publish_bench's rounds of SIGKILL at a random moment: pelko-cli publish is killed again
// and again while the simulator sends 500 frames a second; each run sends first what the
// killed one left in the queue. Counts the frames a killed run had taken (the last one in
// its queue or at the broker) that never reached the subscriber: the goal is 0.

#include <QString>

#include <cstdint>

namespace bench {

class SimProcess;

// The frames the simulator has handed to the line so far, from its control port's
// status; -1 when it does not say.
long long SimFramesSent(SimProcess& sim);

// False when the broker, the simulator or pelko-cli could not be run.
bool RunKillRounds(int rounds, uint64_t seed, const QString& cli, const QString& dir);

} // namespace bench
