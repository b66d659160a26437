// The gloss monitor's report as the operator saves it with REPORT...: the figures of the
// parts on the chart (n, mean, standard deviation, bad share), the band they were judged
// by and when the parts passed; as a CSV table or a PDF page with the trend, chosen by the
// file's kind, and read back (the PDF with poppler's pdftotext).

#include "tests/programfixture.h"

#include "monitor/monitorpanel.h"
#include "monitor/monitorreport.h"
#include "panels/parthistory.h"
#include "tests/poppler.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using namespace programtest;
namespace M = uir::MONITORP;

class MonitorReportTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        program::SetProgramPaths(dir.path());
        panels::ResetPartHistory();
        ui::SetCtrlAttribute(h().mainpanel, uir::MAINP::ButtonMonitor, ui::attr::Visible, 1);
        Click(h().mainpanel, uir::MAINP::ButtonMonitor);
        ui::SetCtrlVal(h().monitorpanel, M::DispID, QStringLiteral("Line 4"));
        // Row 0 of the teach table: GF 100.0 +- 5.0, PP up to 3.0.
        const int tt = h().ttpanel;
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(1, 1), 100.0);
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(2, 1), 5.0);
        ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(3, 1), 3.0);
        ui::SetCtrlVal(h().monitorpanel, M::EditTrendValues, 10);
    }
    void TearDown() override {
        ProgramTest::TearDown();
        panels::ResetPartHistory();
    }
    // The ten parts of the monitor's own example: one bad, the mean 102.0.
    void TenParts() {
        for (double gf : {100, 101, 99, 100, 120, 100, 100, 98, 102, 100}) {
            panels::AddPart(gf, 1.0);
        }
        monitor::ShowMonitorData();
    }
    QString Save(const char* name) {
        const QString path = dir.filePath(QLatin1String(name));
        popups.clear();
        popups.QueueFile(ui::FILE_SELECT_NEW, path);
        Click(h().monitorpanel, M::ButtonMonitorReport);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(MonitorReportTest, TheCsvReportHoldsTheFiguresTheBandAndTheTimeSpan) {
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TenParts();
    const QString path = Save("report.csv");
    ASSERT_EQ(popups.fileRequests().size(), 1);
    EXPECT_EQ(popups.fileRequests()[0].filter, QStringLiteral("*.pdf;*.csv"));
    EXPECT_TRUE(popups.fileRequests()[0].defaultName.startsWith("Monitor-report_"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QMap<QString, QString> figures;
    const QList<QByteArray> lines = f.readAll().split('\n');
    EXPECT_EQ(lines.value(0), "FIGURE,VALUE\r");
    for (const QByteArray& line : lines.mid(1)) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() == 2) {
            figures.insert(QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]));
        }
    }
    EXPECT_EQ(figures.value("PARTS SHOWN (n)"), "10");
    EXPECT_EQ(figures.value("PARTS SINCE RESET"), "10");
    EXPECT_EQ(figures.value("MEAN GF [GU]"), "102.00");
    EXPECT_EQ(figures.value("BAD [%]"), "10.0");
    EXPECT_EQ(figures.value("GOOD PARTS"), "9");
    EXPECT_EQ(figures.value("STD DEV [GU]"), QString::number(monitor::SampleStandardDeviation(
                                                                 std::vector<double>{100, 101, 99, 100, 120, 100, 100, 98, 102, 100}),
                                                             'f', 3));
    EXPECT_EQ(figures.value("BAND LOW [GU]"), "95.0");
    EXPECT_EQ(figures.value("BAND HIGH [GU]"), "105.0");
    EXPECT_EQ(figures.value("PP TOL [GU]"), "3.0");
    EXPECT_EQ(figures.value("SENSOR ID"), "Line 4");
    const QDateTime first = QDateTime::fromString(figures.value("FIRST PART"), Qt::ISODateWithMs);
    const QDateTime last = QDateTime::fromString(figures.value("LAST PART"), Qt::ISODateWithMs);
    ASSERT_TRUE(first.isValid() && last.isValid());
    EXPECT_LE(first, last);
    EXPECT_GE(first, before);
    EXPECT_LE(last, QDateTime::currentDateTime());
}

TEST_F(MonitorReportTest, ThePdfReportIsOnePageWithTheFiguresAndTheTrend) {
    PELKO_SKIP_WITHOUT_POPPLER();
    TenParts();
    const QString path = Save("report.pdf");
    EXPECT_TRUE(popups.messageTexts().isEmpty());
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (scripts/install-deps.sh installs poppler-utils)";
    QProcess p;
    p.start(pdftotext, {QStringLiteral("-layout"), path, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char* expected : {"Gloss monitor report", "PARTS SHOWN (n) 10", "MEAN GF [GU] 102.00",
                                 "BAD [%] 10.0", "BAND LOW [GU] 95.0", "BAND HIGH [GU] 105.0",
                                 "SENSOR ID Line 4"}) {
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    }
    // One page; the trend is a picture on it (pdftotext sees no text of the chart).
    EXPECT_EQ(text.count(QChar(u'\f')), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("/Subtype /Image"));
}

// Before any part: the report says so, with no figures to give.
TEST_F(MonitorReportTest, WithoutPartsTheReportHasNoFigures) {
    monitor::ResetMonitor();
    const monitor::MonitorReport r = monitor::CurrentReport();
    EXPECT_EQ(r.shown, 0);
    const QByteArray csv = monitor::ReportCsv(r);
    EXPECT_TRUE(csv.contains("PARTS SHOWN (n),0\r\n"));
    EXPECT_TRUE(csv.contains("FIRST PART,\r\n"));
    EXPECT_FALSE(csv.contains("MEAN GF"));
}

} // namespace
