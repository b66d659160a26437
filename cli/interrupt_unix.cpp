/*
 * Turns SIGINT and SIGTERM into an event of the Qt loop: the handler writes one byte into a pipe,
 * and a notifier on its read end sets poll to 0 there, outside the signal's context.
 */
#include "cli/interrupt.h"

#include "link/linkstate.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace cli {

namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

void Install(void (*handler)(int)) {
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

StopOnSignal::StopOnSignal() {
    // Non-blocking, so that the handler never waits on a full pipe and the draining read ends.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        return; // the signals keep their default: they end the process
    }
    auto pipeNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(pipeNotifier.get(), &QSocketNotifier::activated, [this] {
        char c[16];
        while (::read(signalPipe[0], c, sizeof c) > 0) {
        }
        caught = true;
        link::transfer.poll = 0;
    });
    notifier = std::move(pipeNotifier);
    Install(OnSignal);
}

StopOnSignal::~StopOnSignal() {
    if (!notifier) {
        return;
    }
    // The defaults come back first: a late signal must not write to a closed descriptor.
    Install(SIG_DFL);
    notifier.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

} // namespace cli
