#pragma once

#include "link/transport.h"

#include <QString>

#include <cstdint>
#include <memory>

inline namespace pelko {
namespace link {

// Opens the lines the link operations use. The program uses the real devices; tests and
// benchmarks install their own opener to put an in-process sensor behind the link, or to
// force a given failure code.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    // Opens serial port number comport at baud, 8N1, no handshake, queues of 1024 bytes.
    // Returns the open line, or null with *code set to a negative SER_ code.
    virtual std::unique_ptr<Transport> OpenSerial(uint16_t comport, int32_t baud, int* code);
    // Connects to the sensor's server within timeoutMs. Returns the conversation, or null
    // with *code set to a negative TCP_ code.
    virtual std::unique_ptr<Transport> ConnectTcp(const QString& host, int32_t port, int timeoutMs,
                                                  int* code);
};

// Installs the opener (not owned); nullptr restores the one for real devices.
void SetLinkOpener(LinkOpener* opener);
LinkOpener& Opener();

} // namespace link
} // namespace pelko
