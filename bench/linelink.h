#pragma once

// Points the link's settings at the simulator started by SimProcess: its TCP server or
// its pseudo-terminal (by the link's path, which stays when the terminal is reopened).

#include "bench/simprocess.h"

#include "link/linkstate.h"
#include "link/serialports.h"

#include <cstdint>

namespace bench {

inline void UseTcp(const SimProcess& sim) {
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = QStringLiteral("127.0.0.1");
    link::linkState.portNumStr = sim.tcpPort;
}

inline void UsePty(const SimProcess& sim, uint16_t baudIndex) {
    link::linkState.comprotocol = 0;
    link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(sim.linkPath));
    link::linkState.baudrate = baudIndex;
}

} // namespace bench
