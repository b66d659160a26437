// docs/dashboard.png: the plant overview in Debian's chromium, as a plant engineer sees
// it, made from a small plant on loopback (mosquitto, simulated sensors, pelko-cli
// publish for each, pelko-dashboard): a capable line, a drifting one whose drift the run
// rules found, one without a band and one whose publisher has gone.
// Run by scripts/screenshot.sh: pelko_dashboard_screenshot OUTPUT.png

#include "tests/dashboard/browser.h"
#include "tests/dashboard/plantfixture.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

int Fail(const char* what) {
    std::fprintf(stderr, "dashboard screenshot: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        return Fail("usage: pelko_dashboard_screenshot OUTPUT.png");
    }
    planttest::PlantFixture plant;
    if (!plant.StartPlant()) {
        return Fail("mosquitto did not start");
    }
    struct Line {
        const char* name;
        QStringList sim;
        std::optional<planttest::BandWords> band;
    };
    const Line lines[] = {
        {"press-1", {"--target", "85,6"}, planttest::BandWords{85.0, 5.0}},
        {"press-2",
         {"--target", "86.4,6", "--id", "PELKO GS-100 V4.7 press 2", "--control", "0"},
         planttest::BandWords{85.0, 3.0}},
        {"coater", {"--target", "62,20"}, std::nullopt},
        {"line-7", {"--target", "70,6"}, planttest::BandWords{70.0, 4.0}},
    };
    for (const Line& l : lines) {
        if (!plant.StartSensor(l.name, l.sim, l.band) || !plant.StartPublisher(l.name)) {
            return Fail("a sensor or its publisher did not start");
        }
    }
    if (!plant.StartDashboard()) {
        return Fail("pelko-dashboard did not start");
    }
    browsertest::HeadlessBrowser browser(plant.dir.filePath("browser"));
    QString why;
    if (!browser.Start(plant.pageUrl, {1280, 800}, &why)) {
        return Fail(why.toLocal8Bit().constData());
    }
    const QString filled =
        QStringLiteral("[...document.querySelectorAll('#tiles .tile')].filter(t => "
                       "Number(t.querySelector('span.count').textContent) >= 150).length === 4");
    if (!browser.WaitFor(filled, 60.0)) {
        return Fail("the tiles did not fill");
    }
    // press-2 drifts after its first 100 parts gave its control limits.
    if (plant.sims.at("press-2")->Control("target 87.6 6").value(0) != QLatin1String("ok") ||
        !browser.WaitFor("tiles.get('press-2').rules.alarms.some(a => a.active)", 30.0)) {
        return Fail("the drift of press-2 set off no alarm");
    }
    plant.KillPublisher("line-7");
    if (!browser.WaitFor("document.querySelector('#tiles .tile').classList.contains('offline')",
                         30.0)) {
        return Fail("the killed publisher's tile did not go offline");
    }
    ui::WaitUntil([] { return false; }, 1.0); // the charts of the last update drawn
    const QByteArray png = browser.Screenshot();
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (png.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(png) != png.size()) {
        return Fail("the picture could not be taken or written");
    }
    plant.StopPlant();
    return 0;
}
