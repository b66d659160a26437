#pragma once

// The lines a test puts between the program and the simulated sensor: an in-process line,
// real TCP on loopback, or a real pseudo-terminal that the program opens as its serial
// port. One list for every test that runs over the lines, so that a case parameterised by
// the line reads the same in every area ("Lines/Monitoring.FramesInBursts/Pty").

#include "link/linkstate.h"
#include "link/serialports.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"
#include "sim/tcpserver.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

enum class SimLine { InProcess, Tcp, Pty };

inline const char* SimLineText(SimLine line) {
    switch (line) {
    case SimLine::Tcp:
        return "Tcp";
    case SimLine::Pty:
        return "Pty";
    default:
        return "InProcess";
    }
}

// The line as GoogleTest prints a parameter and names an instantiated case.
inline void PrintTo(SimLine line, std::ostream* out) {
    *out << SimLineText(line);
}
inline std::string SimLineName(const testing::TestParamInfo<SimLine>& info) {
    return SimLineText(info.param);
}

namespace simline {

// The sensor behind a TCP server on loopback, on a port the system chooses; null (and the
// test failed) when no port could be had.
inline std::unique_ptr<sim::TcpServer> ListenOnLoopback(sim::Sensor* sensor) {
    auto server = std::make_unique<sim::TcpServer>(sensor);
    if (!server->Listen()) {
        ADD_FAILURE() << "no loopback port for the sensor: " << server->ErrorString().toStdString();
        return nullptr;
    }
    return server;
}

// The sensor behind a pseudo-terminal reached through the symlink linkPath, paced at its
// baud rate or not; null (and the test failed) when it could not be opened.
inline std::unique_ptr<sim::PtyLine> OpenPty(sim::Sensor* sensor, const QString& linkPath,
                                             bool pacing) {
    auto pty = std::make_unique<sim::PtyLine>(sensor);
    pty->SetPacing(pacing);
    if (!pty->Open(linkPath)) {
        ADD_FAILURE() << "no pseudo-terminal for the sensor: " << pty->ErrorString().toStdString();
        return nullptr;
    }
    return pty;
}

// The link's settings for the line, as the interface panel puts them into linkState.
inline void SetLinkToTcp(int port) {
    link::linkState.comprotocol = 1;
    link::linkState.ipBuf = QStringLiteral("127.0.0.1");
    link::linkState.portNumStr = QString::number(port);
}
// The device gets the next free port number of the settings directory's port map.
inline void SetLinkToPty(const QString& devicePath, int baudIndex) {
    link::linkState.comprotocol = 0;
    const int comport = link::AddSerialDevice(devicePath);
    ASSERT_GT(comport, 0) << "no port number for " << devicePath.toStdString();
    link::linkState.comport = static_cast<uint16_t>(comport);
    link::linkState.baudrate = static_cast<uint16_t>(baudIndex);
}

} // namespace simline
