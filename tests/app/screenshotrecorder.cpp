// docs/recorder.png: the recorder panel beside its graph panel, after a recording of a
// fixed count of lines at interval 0 with the graph on GF.

#include "tests/app/screenshotscene.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"
#include "sim/memory.h"
#include "sim/model.h"
#include "sim/sensor.h"
#include "ui/userint.h"

#include <QDir>

namespace screenshot {

namespace {

namespace R = uir::RECP;
namespace G = uir::GRAPHP;

// Serves both as the count typed into the recorder and as the mark Step waits for; a mark above
// the typed count would leave Step waiting.
constexpr int lines = 120;

// Moves on by stages, one tick at a time: Step sets up the panels and starts the recording once,
// then polls the recorder's count, then grabs. The stage keeps the set-up from running again at
// the next tick.
class Recorder : public Scene {
public:
    explicit Recorder(const QString& workDirectory) : workDirectory_(workDirectory) {}

    void Prepare(sim::Sensor& sensor) override {
        // The gloss-100 reference target taught on row 0, so GF varies around 100.
        sim::SensorMemory& ram = sensor.Model().ram;
        ram.para[sim::PARA_EVALMODE] = 1;
        // Both values are tenths: 1000 is GF 100.0, and 50 is a tolerance of 5.0.
        ram.teach[0] = 1000;
        ram.teach[1] = 50;
        ram.para[sim::PARA_MAXNO] = 1;
    }

    bool Step(QPixmap& shot) override {
        const program::PanelHandles& h = program::panelHandles;
        switch (stage_) {
        case Stage::Connecting:
            if (!Connected()) {
                return false;
            }
            // The full path is set before the recording starts; the text box gets the bare name,
            // which keeps the temporary directory out of the picture.
            program::programPaths.recFileName =
                QDir(workDirectory_).filePath(QStringLiteral("RecordFile.dat"));
            ui::ResetTextBox(h.recpanel, R::DispRecFile, QStringLiteral("RecordFile.dat"));
            Commit("CBF_ButtonRecorder", h.mainpanel, uir::MAINP::ButtonRecorder);
            Commit("CBF_ButtonShowGraph", h.recpanel, R::ButtonShowGraph);
            // Here and below the value goes in before its commit, so the callback finds it in the
            // control.
            ui::SetCtrlVal(h.graphpanel, G::EditSignal, recorder::SIGNAL_GF);
            Commit("CBF_EditSignal", h.graphpanel, G::EditSignal);
            ui::SetCtrlVal(h.recpanel, R::EditSelectDataRec, recorder::MODE_TIMED_COUNT);
            Commit("CBF_EditSelectDataRec", h.recpanel, R::EditSelectDataRec);
            ui::SetCtrlVal(h.recpanel, R::EditInterval, 0);
            Commit("CBF_EditInterval", h.recpanel, R::EditInterval);
            ui::SetCtrlVal(h.recpanel, R::EditRecVal, lines);
            Commit("CBF_EditRecVal", h.recpanel, R::EditRecVal);
            // Runs only after Step has returned, so the stage is already Recording when the
            // recording's loop lets the timer tick.
            CommitLater("CBF_ButtonStartRecord", h.recpanel, R::ButtonStartRecord);
            stage_ = Stage::Recording;
            return false;
        case Stage::Recording:
            if (recorder::recorderState.otcrec < lines) {
                return false;
            }
            stage_ = Stage::Ending;
            return false;
        case Stage::Ending:
            // One more tick: the recording's last line has reached the panels.
            shot = SideBySide({h.recpanel, h.graphpanel});
            // There is no stop to press first: the recording was started with a fixed count.
            return true;
        }
        return false;
    }

private:
    enum class Stage { Connecting, Recording, Ending };
    Stage stage_ = Stage::Connecting;
    QString workDirectory_;
};

} // namespace

std::unique_ptr<Scene> RecorderScene(const QString& workDirectory) {
    return std::make_unique<Recorder>(workDirectory);
}

} // namespace screenshot
