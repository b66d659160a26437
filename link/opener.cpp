/*
 * Opens a serial or TCP line and hands it over only when the open succeeded; after a failure the
 * transport is destroyed here and only the code is left. Callers get the current opener from
 * Opener(), which a test can replace.
 */
#include "link/opener.h"

#include "link/openerrors.h"
#include "link/serialports.h"
#include "link/serialtransport.h"
#include "link/tcptransport.h"

inline namespace pelko {
namespace link {

namespace {
LinkOpener devices;
LinkOpener* installedOpener = &devices;
} // namespace

std::unique_ptr<Transport> LinkOpener::OpenSerial(uint16_t comport, int32_t baud, int* code) {
    // The lookup may number newly found ports and save them.
    const QString path = SerialDevicePath(comport);
    if (path.isEmpty()) {
        *code = SER_INVALID_PORT;
        return nullptr;
    }
    auto port = std::make_unique<SerialTransport>();
    *code = port->Open(path, baud);
    return *code < 0 ? nullptr : std::move(port);
}

std::unique_ptr<Transport> LinkOpener::ConnectTcp(const QString& host, int32_t port, int timeoutMs,
                                                  int* code) {
    auto conversation = std::make_unique<TcpTransport>();
    *code = conversation->Connect(host, port, timeoutMs);
    return *code < 0 ? nullptr : std::move(conversation);
}

void SetLinkOpener(LinkOpener* opener) {
    // Null falls back to devices, so Opener() can dereference the pointer unchecked.
    installedOpener = opener != nullptr ? opener : &devices;
}

LinkOpener& Opener() {
    return *installedOpener;
}

} // namespace link
} // namespace pelko
