/*
 * Makes the pipe with POSIX pipe(); the caller closes both ends.
 */
#include "tests/pipeends.h"

#include <unistd.h>

namespace testfs {

bool MakePipe(int ends[2]) {
    return ::pipe(ends) == 0;
}

} // namespace testfs
