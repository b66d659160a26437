#pragma once

// One picture of the program against the simulated sensor. The screenshot tool calls a
// scene's Step at every tick of its grab timer, from the program's event loop and from
// the waits inside the program's own loops (live values, recording, monitoring), so a
// scene drives the panels as the operator would and grabs once they show what it wants.

#include <QPixmap>
#include <QString>

#include <functional>
#include <memory>

namespace sim {
class Sensor;
}

namespace screenshot {

class Scene {
public:
    virtual ~Scene() = default;
    // The simulated sensor before the program connects to it.
    virtual void Prepare(sim::Sensor& sensor) = 0;
    // True once the picture is in shot and every loop the scene started has been told to
    // end, so the program can be closed.
    virtual bool Step(QPixmap& shot) = 0;
};

// A scene of the live loop: the set taught on the gloss reference, GO pressed once the
// program is connected, and the scene's own steps from the moment the GF chart holds only
// frames of this run (the values have settled).
class LiveRunScene : public Scene {
public:
    void Prepare(sim::Sensor& sensor) override;
    bool Step(QPixmap& shot) final;

protected:
    // Connected, just before GO: windows to open, the scope to set up.
    virtual void BeforeGo() {}
    // Called at every tick once the chart has filled; true as for Step.
    virtual bool AfterFill(QPixmap& shot) = 0;
    sim::Sensor& Sensor() const { return *sensor_; }

private:
    sim::Sensor* sensor_ = nullptr;
    bool pressed_ = false;
    bool filled_ = false;
};

std::unique_ptr<Scene> MainWindowScene();
std::unique_ptr<Scene> RecorderScene(const QString& workDirectory);
std::unique_ptr<Scene> MonitorScene();
std::unique_ptr<Scene> TimeoutScene();
std::unique_ptr<Scene> BigDisplayScene();
// These write a file of their own beside output: the certificate's PDF, the chart's PNG.
std::unique_ptr<Scene> CalibrationHistoryScene(const QString& output);
std::unique_ptr<Scene> ExportedChartScene(const QString& output);

// A set in GF evaluation with row 0 taught on the gloss-100 reference target (GF 100.0,
// GF TOL 5.0, in tenths): the scope shows the GF chart with its band, and a vector is
// recognised.
void TeachGlossReference(sim::Sensor& sensor);
// The live loop has run until the GF chart's buffer holds only frames of this run (the
// zeros the buffers start with have scrolled out).
bool ChartFilledWithThisRun();

// The start-up connection is done: GO usable, the sensor's identification shown.
bool Connected();
// The operator's double click on the scope's GF chart: auto-zoom onto its values and band.
void AutoZoomGfChart();
// A control's commit, as a click on it gives.
void Commit(const char* callback, int panel, int control);
// The same from a timer of its own: a commit that runs a loop must leave the grab timer
// free to tick inside that loop.
void CommitLater(const char* callback, int panel, int control);
// Panels grabbed and put side by side, top-aligned, on the window background.
QPixmap SideBySide(std::initializer_list<int> panels);

} // namespace screenshot
