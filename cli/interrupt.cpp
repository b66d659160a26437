#include "cli/interrupt.h"

#include "cli/output.h"
#include "link/linkstate.h"

namespace cli {

namespace {

// How often a waiting loop looks whether the reader of its output has gone.
constexpr int readerCheckMs = 200;

} // namespace

StopWhenReaderGone::StopWhenReaderGone(Output& output) {
    QObject::connect(&watch, &QTimer::timeout, [&output] {
        if (output.ReaderGone()) {
            link::transfer.poll = 0;
        }
    });
    watch.start(readerCheckMs);
}

} // namespace cli
