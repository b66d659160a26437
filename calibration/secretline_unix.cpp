/*
 * Hides typing by clearing the terminal's ECHO flag around ReadInputLine and putting the saved
 * settings back afterwards; other input is read without prompt or settings change.
 */
#include "calibration/secretline.h"

#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace calibration {

bool StandardInputIsTerminal() {
    return isatty(STDIN_FILENO) != 0;
}

QString ReadSecretLine(const QString& prompt, bool terminal) {
    termios saved{};
    if (terminal) {
        std::fputs(qPrintable(prompt), stderr);
        std::fflush(stderr);
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // TCSAFLUSH also throws away anything typed before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    const QString line = ReadInputLine();
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        // The Enter key was not echoed either, so the cursor is moved on here.
        std::fputs("\n", stderr);
    }
    return line;
}

} // namespace calibration
