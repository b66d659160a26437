/*
 * Hides typing by taking ENABLE_ECHO_INPUT out of the console mode around ReadInputLine and
 * restoring the saved mode afterwards; redirected input is read without prompt or mode change.
 */
#include "calibration/secretline.h"

#include <cstdio>

#include <windows.h>

namespace calibration {

bool StandardInputIsTerminal() {
    DWORD mode = 0;
    // GetConsoleMode fails for a pipe or a file, so its success is the test.
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

QString ReadSecretLine(const QString& prompt, bool terminal) {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (terminal) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
        GetConsoleMode(input, &saved);
        SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    }
    const QString line = ReadInputLine();
    if (terminal) {
        SetConsoleMode(input, saved);
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace calibration
