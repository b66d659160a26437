/*
 * Makes the pipe through the Windows C run-time.
 */
#include "tests/pipeends.h"

#include <fcntl.h>
#include <io.h>

namespace testfs {

bool MakePipe(int ends[2]) {
    // In text mode, "\n" would be written as "\r\n".
    return _pipe(ends, 4096, _O_BINARY) == 0;
}

} // namespace testfs
