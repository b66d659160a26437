// Every chart taken away as the operator sees it: the scope's four charts and the profile,
// the recorder graph, the monitor's trend and the calibration curve, each saved with its
// PNG... and CSV... buttons. The PNG as shown is the chart's own picture pixel for pixel,
// at a chosen size it has that size and the traces; the CSV holds the values the chart
// shows, under a header naming each column and its unit. A failed write says why and
// leaves no file; the shortcut keys save the chart on show.

#include "tests/programfixture.h"

#include "calibration/calibstate.h"
#include "calibration/gridpanel.h"
#include "monitor/monitorpanel.h"
#include "panels/parthistory.h"
#include "panels/profiledisplay.h"
#include "panels/scopedisplay.h"
#include "recorder/graphpanel.h"
#include "recorder/recorderstate.h"
#include "recorder/recordpanel.h"
#include "tests/fulldisk.h"
#include "link/frame.h"
#include "ui/chartexport.h"
#include "ui/repaintpacer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

namespace {

using namespace programtest;
namespace D = uir::DATAP;

class ChartExport : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path());
        recorder::ResetRecorderState();
        calibration::ResetCalibrationState();
    }
    void TearDown() override {
        ProgramTest::TearDown();
        recorder::ResetRecorderState();
        calibration::ResetCalibrationState();
    }

    // GO until the sensor has answered n data requests, then STOP.
    void LiveFrames(int n) {
        sensor->Log().Clear();
        const WhileBusy stop([&] {
            if (sensor->Log().RequestOrders().count(link::ORD_GETDATA) < n) {
                return false;
            }
            link::transfer.poll = 0;
            return true;
        });
        Click(h().mainpanel, uir::MAINP::ButtonGo);
    }

    // The chart's picture on screen now.
    static QImage Shown(int panel, int chart) {
        QWidget* field = ui::ControlWidget(panel, chart)->findChild<QWidget*>(QStringLiteral("field"));
        return field != nullptr ? field->grab().toImage().convertToFormat(QImage::Format_ARGB32)
                                : QImage();
    }
    // PNG... pressed, the size asked answered with size, the file dialog with path.
    void SavePicture(int panel, int button, const QString& size, const QString& path) {
        popups.clear();
        popups.QueuePrompt(1, size);
        popups.QueueFile(ui::FILE_SELECT_NEW, path);
        Click(panel, button);
    }
    void SaveData(int panel, int button, const QString& path) {
        popups.clear();
        popups.QueueFile(ui::FILE_SELECT_NEW, path);
        Click(panel, button);
    }
    static QImage Picture(const QString& path) {
        return QImage(path).convertToFormat(QImage::Format_ARGB32);
    }
    // The file's lines split into fields, the header first.
    static QList<QStringList> Rows(const QString& path) {
        QFile f(path);
        QList<QStringList> rows;
        if (!f.open(QIODevice::ReadOnly)) {
            return rows;
        }
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        for (const QString& line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            rows << line.split(QLatin1Char(','));
        }
        return rows;
    }
    static int Pixels(const QImage& image, QRgb colour) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
            }
        }
        return n;
    }
    QString Path(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // The strip chart's traces in its CSV: one row per point on screen, x from the axis'
    // first number, every trace's values as shown.
    static void ExpectStripCsv(const QList<QStringList>& rows, int panel, int chart,
                               const QStringList& header, double xFirst) {
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows[0], header);
        QList<QList<double>> traces;
        for (int t = 0; t + 1 < header.size(); ++t) {
            QList<double> points;
            ASSERT_EQ(ui::GetStripChartTrace(panel, chart, t, &points), 0);
            traces << points;
        }
        ASSERT_FALSE(traces[0].isEmpty());
        ASSERT_EQ(rows.size(), traces[0].size() + 1);
        for (qsizetype r = 0; r < traces[0].size(); ++r) {
            ASSERT_EQ(rows[r + 1].size(), header.size()) << "row " << r;
            EXPECT_DOUBLE_EQ(rows[r + 1][0].toDouble(), xFirst + double(r)) << "row " << r;
            for (qsizetype t = 0; t < traces.size(); ++t) {
                // A point that is no number (a limit not set, a part without a mark) is
                // an empty field.
                if (std::isnan(traces[t][r])) {
                    EXPECT_EQ(rows[r + 1][t + 1], QString()) << "row " << r << ", trace " << t;
                } else {
                    EXPECT_DOUBLE_EQ(rows[r + 1][t + 1].toDouble(), traces[t][r])
                        << "row " << r << ", trace " << t;
                }
            }
        }
    }

    QTemporaryDir dir;
};

// Each SOURCE's chart, after a live run on it: PNG as shown and CSV with its traces.
TEST_F(ChartExport, TheScopesChartsAreSavedAsShown) {
    Connect();
    const int scope = h().datapanel;
    // A band to draw: teach-table row 0 as the No. field chooses it.
    ui::SetTableCellVal(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(1, 1), 600.0);
    ui::SetTableCellVal(h().ttpanel, uir::TTP::TeachTable, ui::MakePoint(2, 1), 40.0);
    const struct {
        int source, chart;
        QStringList header;
        QRgb colour;
    } charts[] = {
        {0, D::GraphNorm, {"FRAME", "NORM [per mille]", "UPPER BAND [per mille]", "LOWER BAND [per mille]"}, 0xFF8000},
        {1, D::GraphInt, {"FRAME", "INT [counts]", "UPPER BAND [counts]", "LOWER BAND [counts]"}, 0x008080},
        {2, D::GraphGF, {"FRAME", "GF [GU]", "UPPER BAND [GU]", "LOWER BAND [GU]"}, 0x00FF00},
        {3, D::GraphRaw1, {"FRAME", "CH_REF [counts]", "CH_DIR [counts]", "CH_DIF [counts]"}, 0xFF0000},
    };
    for (const auto& c : charts) {
        SCOPED_TRACE(c.source);
        Choose(scope, D::SelectSource, c.source);
        LiveFrames(5);
        const QImage shown = Shown(scope, c.chart);
        ASSERT_FALSE(shown.isNull());
        const QSize size = shown.size();
        SavePicture(scope, D::ButtonChartPng, QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()),
                    Path("scope.png"));
        ASSERT_EQ(popups.shown().value(0).kind, ui::ScriptedPopups::Kind::Prompt);
        EXPECT_TRUE(popups.shown().value(0).text.contains(
            QStringLiteral("as shown: %1 x %2").arg(size.width()).arg(size.height())));
        EXPECT_EQ(Picture(Path("scope.png")), shown) << "the PNG is the chart as shown";
        EXPECT_GT(Pixels(shown, c.colour), 20) << "the trace is drawn";

        SaveData(scope, D::ButtonChartCsv, Path("scope.csv"));
        ASSERT_EQ(popups.fileRequests().size(), 1);
        const ui::FileSelectRequest& asked = popups.fileRequests().first();
        EXPECT_TRUE(asked.forWriting);
        EXPECT_EQ(asked.buttonLabel, QStringLiteral("Save"));
        EXPECT_TRUE(asked.defaultName.startsWith(QStringLiteral("Scope-"))) << asked.defaultName.toStdString();
        EXPECT_TRUE(asked.defaultName.endsWith(QStringLiteral(".csv")));
        ExpectStripCsv(Rows(Path("scope.csv")), scope, c.chart, c.header, 0.0);
        EXPECT_TRUE(popups.messageTexts().isEmpty()) << popups.messageTexts().value(0).toStdString();
    }
    // The NORM chart's band: 600 +- 40 as whole numbers in the rows.
    Choose(scope, D::SelectSource, 0);
    LiveFrames(3);
    SaveData(scope, D::ButtonChartCsv, Path("norm.csv"));
    const QList<QStringList> rows = Rows(Path("norm.csv"));
    ASSERT_GT(rows.size(), 2);
    EXPECT_EQ(rows.last().mid(2), QStringList({"640", "560"}));
}

TEST_F(ChartExport, TheProfileIsSavedWhileItIsShown) {
    link::TransferState& t = link::transfer;
    for (int i = 0; i < 150; ++i) {
        t.profileBuf[i] = 50.0 + i / 10.0;
    }
    t.anzprof = 60;
    t.minprof = 500;
    t.maxprof = 649;
    panels::ShowProfileChart();
    panels::ShowProfile();
    SaveData(h().datapanel, D::ButtonChartCsv, Path("profile.csv"));
    const QList<QStringList> rows = Rows(Path("profile.csv"));
    ExpectStripCsv(rows, h().datapanel, D::GraphProfile, {"POINT", "PROFILE [GU]"}, 0.0);
    EXPECT_EQ(rows.value(1), QStringList({"0", "50"}));
    EXPECT_TRUE(popups.fileRequests().value(0).defaultName.startsWith("Scope-PROFILE_"));
}

// A picture at another size is laid out anew for it: that size, the traces drawn, and the
// chart on screen untouched.
TEST_F(ChartExport, APictureAtAChosenSizeHasItAndTheTraces) {
    Connect();
    LiveFrames(5);
    const QImage before = Shown(h().datapanel, D::GraphNorm);
    SavePicture(h().datapanel, D::ButtonChartPng, QStringLiteral("1280 x 720"), Path("big.png"));
    const QImage big = Picture(Path("big.png"));
    EXPECT_EQ(big.size(), QSize(1280, 720));
    EXPECT_GT(Pixels(big, 0xFF8000), 100) << "the NORM trace";
    EXPECT_EQ(Shown(h().datapanel, D::GraphNorm), before);

    // A size that is none: told so, and no file dialog.
    popups.clear();
    popups.QueuePrompt(1, QStringLiteral("huge"));
    Click(h().datapanel, D::ButtonChartPng);
    EXPECT_TRUE(popups.fileRequests().isEmpty());
    ASSERT_EQ(popups.messageTexts().size(), 1);
    EXPECT_TRUE(popups.messageTexts()[0].startsWith("The size of a picture is WIDTH x HEIGHT"));
    // Cancelled at the size or at the file: nothing is written.
    popups.clear();
    popups.QueuePrompt(0, QString());
    Click(h().datapanel, D::ButtonChartPng);
    popups.QueuePrompt(1, QStringLiteral("800 x 600"));
    popups.QueueFile(ui::FILE_SELECT_NONE, QString());
    Click(h().datapanel, D::ButtonChartPng);
    EXPECT_TRUE(popups.messageTexts().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.png")}), QStringList({"big.png"}));
}

TEST_F(ChartExport, TheRecorderGraphIsSavedWithTheFramesItDraws) {
    Click(h().mainpanel, uir::MAINP::ButtonRecorder);
    Choose(h().recpanel, uir::RECP::EditSelectDataRec, recorder::MODE_MANUAL);
    Click(h().recpanel, uir::RECP::ButtonShowGraph);
    Choose(h().graphpanel, uir::GRAPHP::EditSignal, recorder::SIGNAL_GF);
    popups.QueueConfirm(1);
    for (double gf : {85.3, 86.7, 84.1}) {
        params::measuredData.dataGfDouble = gf;
        Click(h().recpanel, uir::RECP::ButtonManualRecord);
    }
    const int graph = uir::GRAPHP::PanelGraphGf;
    SaveData(h().graphpanel, uir::GRAPHP::ButtonGpCsv, Path("rec.csv"));
    EXPECT_EQ(Rows(Path("rec.csv")), (QList<QStringList>{{"FRAME", "GF [GU]"},
                                                          {"0", "85.3"},
                                                          {"1", "86.7"},
                                                          {"2", "84.1"}}));
    EXPECT_TRUE(popups.fileRequests().value(0).defaultName.startsWith("Recorder-GF_"));
    // Shown anew (the last frame drawn), then saved: the same pixels.
    ui::PrepareWaitingNow();
    Flush();
    const QImage shown = Shown(h().graphpanel, graph);
    SavePicture(h().graphpanel, uir::GRAPHP::ButtonGpPng,
                QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height()), Path("rec.png"));
    EXPECT_EQ(Picture(Path("rec.png")), shown);
    EXPECT_GT(Pixels(shown, 0x00FF00), 20);
}

TEST_F(ChartExport, TheMonitorsTrendIsSavedWithItsParts) {
    ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
    Click(h().mainpanel, uir::MAINP::ButtonMonitor);
    ui::SetCtrlVal(h().monitorpanel, uir::MONITORP::EditTrendValues, 4);
    panels::ResetPartHistory();
    for (double gf : {99.5, 100.5, 101.0, 98.2, 100.1}) {
        panels::AddPart(gf, 1.0);
    }
    monitor::ShowMonitorData();
    SaveData(h().monitorpanel, uir::MONITORP::ButtonMonitorCsv, Path("trend.csv"));
    // The last four parts, numbered as the PART axis numbers them.
    const QList<QStringList> rows = Rows(Path("trend.csv"));
    ExpectStripCsv(rows, h().monitorpanel, uir::MONITORP::GraphMonitor,
                   {"PART", "GF [GU]", "UPPER BAND [GU]", "LOWER BAND [GU]", "CENTRE [GU]",
                    "UCL [GU]", "LCL [GU]", "RULE BROKEN [GU]"},
                   1.0);
    // No band taught, no control limits set: the band at 0, the limits and marks empty.
    EXPECT_EQ(rows.mid(1), (QList<QStringList>{{"1", "100.5", "0", "0", "", "", "", ""},
                                               {"2", "101", "0", "0", "", "", "", ""},
                                               {"3", "98.2", "0", "0", "", "", "", ""},
                                               {"4", "100.1", "0", "0", "", "", "", ""}}));
    const QImage shown = Shown(h().monitorpanel, uir::MONITORP::GraphMonitor);
    SavePicture(h().monitorpanel, uir::MONITORP::ButtonMonitorPng,
                QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height()), Path("trend.png"));
    EXPECT_EQ(Picture(Path("trend.png")), shown);
}

TEST_F(ChartExport, TheCalibrationCurveIsSavedAsItsTable) {
    calibration::Grid grid = calibration::DefaultGrid();
    grid[1] = {100.0, 110.0};
    calibration::WriteGrid(grid);
    calibration::CalculateCalibrationData();
    ASSERT_EQ(calibration::calibrationState.gridok, 1);
    ui::DisplayPanel(h().calibpanel3);
    SaveData(h().calibpanel3, uir::CALIBP3::ButtonCalibCsv, Path("curve.csv"));
    const QList<QStringList> rows = Rows(Path("curve.csv"));
    ASSERT_EQ(rows.size(), 1 + calibration::biasEntries);
    EXPECT_EQ(rows[0], QStringList({"GF RAW [GU]", "TABLE [GU]", "IDENTITY [GU]"}));
    // Every tenth of GF RAW with its table value as the sensor gets it and the identity.
    for (int i : {0, 10, 999, 1000, 1001, 2000, 20000}) {
        EXPECT_DOUBLE_EQ(rows[i + 1][0].toDouble(), i / 10.0) << i;
        EXPECT_DOUBLE_EQ(rows[i + 1][1].toDouble(), calibration::calibrationState.biasBuf[i] / 10.0) << i;
        EXPECT_DOUBLE_EQ(rows[i + 1][2].toDouble(), i / 10.0) << i;
    }
    EXPECT_EQ(rows[1001][1], QStringLiteral("110"));
    const QImage shown = Shown(h().calibpanel3, uir::CALIBP3::GraphCalibBuf);
    SavePicture(h().calibpanel3, uir::CALIBP3::ButtonCalibPng,
                QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height()), Path("curve.png"));
    EXPECT_EQ(Picture(Path("curve.png")), shown);
    EXPECT_GT(Pixels(shown, 0x0000FF), 50) << "the table's blue";
}

// The disk refuses the file: the operator hears what, where and why, and no half file is
// left, nor the one there before changed.
TEST_F(ChartExport, AFailedWriteSaysWhyAndLeavesNoHalfFile) {
    Connect();
    LiveFrames(5);
    QFile old(Path("kept.csv"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("before");
    old.close();
    for (const char* name : {"kept.csv", "new.csv"}) {
        SCOPED_TRACE(name);
        popups.clear();
        popups.QueueFile(ui::FILE_SELECT_NEW, Path(name));
        {
            const testfs::FullDisk full(100);
            Click(h().datapanel, D::ButtonChartCsv);
        }
        ASSERT_EQ(popups.messageTexts().size(), 1);
        EXPECT_TRUE(popups.messageTexts()[0].startsWith("The data could not be saved to"));
        EXPECT_TRUE(popups.messageTexts()[0].contains(QDir::toNativeSeparators(Path(name))));
    }
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("before"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.csv*")}, QDir::Files | QDir::Hidden),
              QStringList({"kept.csv"}));
}

// Ctrl+P and Ctrl+E save the chart on show in the main window's right half: the scope's,
// or the recorder graph's while that is shown in its place.
TEST_F(ChartExport, TheShortcutKeysSaveTheChartOnShow) {
    QWidget* main = ui::PanelWidget(h().mainpanel);
    // A window's keys reach it while it is the active one, as the operator's window is.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    popups.QueueFile(ui::FILE_SELECT_NONE, QString());
    QTest::keyClick(main, Qt::Key_E, Qt::ControlModifier);
    Flush();
    ASSERT_EQ(popups.fileRequests().size(), 1);
    EXPECT_TRUE(popups.fileRequests()[0].defaultName.startsWith("Scope-NORM_"));

    Click(h().mainpanel, uir::MAINP::ButtonRecorder);
    Click(h().recpanel, uir::RECP::ButtonShowGraph);
    popups.clear();
    popups.QueueFile(ui::FILE_SELECT_NONE, QString());
    QTest::keyClick(main, Qt::Key_E, Qt::ControlModifier);
    Flush();
    ASSERT_EQ(popups.fileRequests().size(), 1);
    EXPECT_TRUE(popups.fileRequests()[0].defaultName.startsWith("Recorder-CH_REF_"));

    popups.clear();
    popups.QueuePrompt(0, QString());
    QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier);
    Flush();
    ASSERT_EQ(popups.shown().size(), 1);
    EXPECT_EQ(popups.shown()[0].title, QStringLiteral("PICTURE SIZE"));
}

} // namespace
