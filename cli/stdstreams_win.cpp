#include "cli/stdstreams.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winternl.h>

namespace cli {

namespace {

// What the system tells of one end of a pipe (anonymous pipes are named pipes inside):
// its state becomes "closing" once the other end has been closed.
struct PipeLocalInformation {
    ULONG NamedPipeType;
    ULONG NamedPipeConfiguration;
    ULONG MaximumInstances;
    ULONG CurrentInstances;
    ULONG InboundQuota;
    ULONG ReadDataAvailable;
    ULONG OutboundQuota;
    ULONG WriteQuotaAvailable;
    ULONG NamedPipeState;
    ULONG NamedPipeEnd;
};
constexpr int filePipeLocalInformation = 24;
constexpr ULONG pipeClosingState = 4;
constexpr ULONG pipeDisconnectedState = 1;

} // namespace

void PrepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

int64_t WriteSome(int fd, const char* data, int64_t n) {
    // The run-time writes at most INT_MAX at a time and sets errno as the POSIX call does
    // (ENOSPC for a full disk), except for a pipe whose reader has gone: the system says
    // "the pipe is being closed", which it takes for an invalid argument. Said as EPIPE.
    const unsigned chunk = static_cast<unsigned>(std::min<int64_t>(n, 1 << 30));
    const int written = _write(fd, data, chunk);
    if (written < 0) {
        const DWORD code = GetLastError();
        if (code == ERROR_NO_DATA || code == ERROR_BROKEN_PIPE) {
            errno = EPIPE;
        }
    }
    return written;
}

void WaitForRoom(int, int ms) {
    // Windows pipes block a write until there is room: a write never comes back for room.
    Sleep(static_cast<DWORD>(ms));
}

bool ReaderClosed(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE) {
        return false;
    }
    IO_STATUS_BLOCK status{};
    PipeLocalInformation info{};
    const NTSTATUS result =
        NtQueryInformationFile(handle, &status, &info, sizeof info,
                               static_cast<FILE_INFORMATION_CLASS>(filePipeLocalInformation));
    return result >= 0 && (info.NamedPipeState == pipeClosingState ||
                           info.NamedPipeState == pipeDisconnectedState);
}

} // namespace cli
