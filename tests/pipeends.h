#pragma once

// A pipe for a test, as the C run-time's descriptors: ends[0] reads, ends[1] writes
// (pipe() here, _pipe() on Windows: pipeends_unix.cpp, pipeends_win.cpp).

namespace testfs {

bool MakePipe(int ends[2]);

} // namespace testfs
