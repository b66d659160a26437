// Whether a new browser is served the overview: Debian's chromium, headless, opens the
// page at URL and waits until the live updates show line1's tile with its values. For
// bench/dashboard/attacks.py, by hand.
//   dashboard_pagecheck URL SECONDS    (exit status 0: served; it prints the seconds taken)

#include "tests/dashboard/browser.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: dashboard_pagecheck URL SECONDS\n");
        return 2;
    }
    const double limit = QString::fromLocal8Bit(argv[2]).toDouble();
    QTemporaryDir dir;
    // The browser tells its DevTools port in a file, which no event announces: the waits
    // look again at every tick.
    QTimer tick;
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    bool served = false;
    {
        browsertest::HeadlessBrowser browser(dir.filePath(QStringLiteral("browser")));
        QString why;
        served = browser.Start(QString::fromLocal8Bit(argv[1]), {1280, 900}, &why) &&
                 browser.WaitFor(
                     QStringLiteral(
                         "(() => { const c = document.querySelector("
                         "'#tiles .tile[data-name=\"line1\"] span.count');"
                         " return document.getElementById('connection').textContent === 'live'"
                         " && !!c && Number(c.textContent) > 0; })()"),
                     limit);
        if (!why.isEmpty()) {
            std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
        }
    }
    std::printf("%.2f\n", static_cast<double>(clock.elapsed()) / 1000.0);
    // The browser's helper processes end a moment after it.
    browsertest::PollUntil([&] { return QDir(dir.path()).removeRecursively(); }, 10.0);
    return served ? 0 : 1;
}
