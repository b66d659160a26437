// Prints the calibration's figures, each as a ratio to its limit (below 1 is within it):
//   - CalculateCalibrationData from a grid of 50 points plus drawing the calibration graph
//     (both plots of 20001 points painted): limit 20 ms;
//   - SaveCalibData against the simulated sensor over a paced pseudo-terminal at 19200 and
//     115200 baud: the line's limit is 81 exchanges of 72 bytes (10 bits a byte) plus the
//     four 0.2 s page pauses, so the ratio is at least 1 and says how close to the line the
//     transfer runs.
//
// Usage: calib_bench [repetitions of the calculation, default 20]

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "app/startup.h"
#include "ui/scriptedpopups.h"
#include "ui/timer.h"
#include "ui/userint.h"
#include "calibration/calibstate.h"
#include "calibration/calibtable.h"
#include "calibration/gridpanel.h"
#include "calibration/tabletransfer.h"
#include "link/com232.h"
#include "link/connection.h"
#include "link/linkstate.h"
#include "link/serialports.h"
#include "sim/ptyline.h"
#include "sim/sensor.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double calculationLimit = 0.020;

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void CalculationFigure(int repetitions) {
    const int grid = uir::CALIBP2::GridMeasuredValues;
    const int panel = program::panelHandles.calibpanel2;
    // 48 measured points along a gently bent curve.
    for (int row = 2; row <= 49; ++row) {
        const double raw = row * 40.0;
        ui::SetTableCellVal(panel, grid, ui::MakePoint(1, row), raw);
        ui::SetTableCellVal(panel, grid, ui::MakePoint(2, row), raw * 1.05 + 3.0);
    }
    ui::DisplayPanel(program::panelHandles.calibpanel3);
    QWidget* graph =
        ui::ControlWidget(program::panelHandles.calibpanel3, uir::CALIBP3::GraphCalibBuf);
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i) {
        const double start = ui::Timer();
        calibration::CalculateCalibrationData();
        // Rendered into a picture, so the drawing is counted even where nothing is on screen.
        graph->grab();
        times.push_back(ui::Timer() - start);
    }
    std::vector<double> tableTimes;
    const calibration::Grid cells = calibration::ReadGrid();
    for (int i = 0; i < repetitions; ++i) {
        const double start = ui::Timer();
        calibration::CalculateCalibrationTable(cells, calibration::calibrationState.biasBuf);
        tableTimes.push_back(ui::Timer() - start);
    }
    const double median = Median(times);
    std::printf("%-34s %7.2f ms  limit %5.1f ms (ratio %.3f)  gridok %d  graph %dx%d\n",
                "calculation + graph, 50 points", median * 1000.0, calculationLimit * 1000.0,
                median / calculationLimit, calibration::calibrationState.gridok, graph->width(),
                graph->height());
    std::printf("%-34s %7.2f ms\n", "  of which the table alone", Median(tableTimes) * 1000.0);
}

void TransferFigure(int baudIndex, int baud, const QString& directory) {
    sim::SensorSettings settings;
    settings.noise = false;
    settings.baudIndex = baudIndex;
    sim::Sensor sensor(settings);
    sim::PtyLine pty(&sensor);
    pty.SetPacing(true);
    if (!pty.Open(directory + QStringLiteral("/pelko-sensor"))) {
        std::printf("pseudo-terminal did not open\n");
        return;
    }
    link::linkState.comprotocol = 0;
    link::linkState.comport = static_cast<uint16_t>(link::AddSerialDevice(pty.LinkPath()));
    link::linkState.baudrate = static_cast<uint16_t>(baudIndex);
    link::ConnectWithCurrentSettings();
    if (link::transfer.comecho != 1) {
        std::printf("no line check at %d baud\n", baud);
        return;
    }
    const double start = ui::Timer();
    calibration::SaveCalibData(0);
    const double elapsed = ui::Timer() - start;
    const double limit = calibration::transferFrames * 72.0 * 10.0 / baud +
                         calibration::tablePages * calibration::pageSwitchPause;
    const QByteArray name = QStringLiteral("table transfer, pty %1 baud").arg(baud).toLatin1();
    std::printf("%-34s %7.3f s   limit %6.3f s (ratio %.3f)  all echoed %s\n", name.constData(),
                elapsed, limit, elapsed / limit, link::transfer.comecho == 1 ? "yes" : "no");
    link::CloseLink();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    ui::ScriptedPopups popups;
    QTemporaryDir dir;
    program::SetProgramPaths(dir.path());

    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    if (!app::LoadAllPanels(QStringLiteral(PELKO_PANEL_FILE))) {
        std::printf("panel file did not load: %s\n", qPrintable(ui::LastLoadPanelError()));
        return 1;
    }
    app::PlaceChildPanels();
    ui::DisplayPanel(program::panelHandles.mainpanel);

    CalculationFigure(repetitions);
    // Reduced from the table just calculated.
    TransferFigure(1, 19200, dir.path());
    TransferFigure(4, 115200, dir.path());

    app::DiscardAllPanels();
    return 0;
}
