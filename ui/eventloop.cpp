/*
 * Runs event loops that may nest; runningLoop points at the innermost, the one a quit ends.
 */
#include "eventloop.h"

#include <QEventLoop>

namespace ui {

namespace {
QEventLoop* runningLoop = nullptr;
bool quitPending = false;
int quitCode = 0;
} // namespace

int RunUserInterface() {
    if (quitPending) {
        quitPending = false;
        return quitCode;
    }
    QEventLoop loop;
    // Kept so that a quit after this loop returns reaches the enclosing one.
    QEventLoop* outer = runningLoop;
    runningLoop = &loop;
    const int code = loop.exec();
    runningLoop = outer;
    quitPending = false;
    return code;
}

void QuitUserInterface(int code) {
    quitCode = code;
    if (runningLoop != nullptr) {
        runningLoop->exit(code);
    } else {
        quitPending = true;
    }
}

} // namespace ui
