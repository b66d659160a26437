#include "tests/ifpanel/programfixture.h"
#include "tests/programreset.h"

#include "app/panelhandles.h"
#include "app/programpaths.h"
#include "app/startup.h"
#include "app/ui/callbacks.h"
#include "app/ui/eventwait.h"
#include "app/ui/userint.h"
#include "branding/logo.h"
#include "link/com232.h"
#include "link/comsettings.h"
#include "link/serialports.h"
#include "panels/chartbuffers.h"
#include "panels/panelswitch.h"
#include "params/sensorparameters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace iftest {

using programtest::ResetProgramState;

namespace {

// The part of a control the operator clicks or types into.
QWidget* Field(int panel, int control) {
    QWidget* c = ui::ControlWidget(panel, control);
    if (c == nullptr) {
        return nullptr;
    }
    if (auto* button = c->findChild<QPushButton*>()) {
        return button;
    }
    if (auto* box = c->findChild<QCheckBox*>()) {
        return box;
    }
    if (auto* combo = c->findChild<QComboBox*>()) {
        return combo;
    }
    if (auto* line = c->findChild<QLineEdit*>()) {
        return line;
    }
    return c;
}

} // namespace

void ProgramTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    ResetProgramState();
    link::SetLinkPanels(&linkPanels);
    // Port 1 names a device that is not there, so that the program's default settings
    // never reach a real port of the machine the tests run on.
    app::SetProgramPaths(dir.path());
    ASSERT_TRUE(link::SavePortMap(link::PortSettingsFile(),
                                  {{1, dir.filePath(QStringLiteral("absent-device"))}}));
}

void ProgramTest::TearDown() {
    link::CloseLink();
    app::DiscardAllPanels();
    link::SetLinkPanels(nullptr);
    pty.reset();
    server.reset();
    sensor.reset();
    ResetProgramState();
}

QString ProgramTest::SettingsFile(const char* name) const {
    return dir.filePath(QString::fromLatin1(name));
}

void ProgramTest::WriteSettingsFile(const char* name, const QByteArray& bytes) const {
    QFile file(SettingsFile(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ProgramTest::ReadSettingsFile(const char* name) const {
    QFile file(SettingsFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void ProgramTest::MakeSensor(int baudIndex) {
    if (!sensor) {
        sim::SensorSettings settings;
        settings.noise = false;
        settings.frameGapMs = 20;
        settings.baudIndex = baudIndex;
        sensor = std::make_unique<sim::Sensor>(settings);
    }
}

int ProgramTest::StartTcpSensor() {
    MakeSensor(-1);
    server = std::make_unique<sim::TcpServer>(sensor.get());
    EXPECT_TRUE(server->Listen());
    return server->Port();
}

QString ProgramTest::StartPtySensor(bool pacing, int baudIndex) {
    MakeSensor(baudIndex);
    pty = std::make_unique<sim::PtyLine>(sensor.get());
    pty->SetPacing(pacing);
    EXPECT_TRUE(pty->Open(dir.filePath(QStringLiteral("pelko-sensor"))))
        << pty->ErrorString().toStdString();
    return pty->LinkPath();
}

void ProgramTest::SaveSettingsForTcp(int port) const {
    link::ComSettings s;
    s.comprotocol = 1;
    s.ipBuf = QStringLiteral("127.0.0.1");
    s.portNumStr = QString::number(port);
    ASSERT_TRUE(link::WriteComSettingsFile(SettingsFile("ComSettings.cfg"), s));
}

void ProgramTest::SaveSettingsForPty(int comport) const {
    link::ComSettings s;
    s.comprotocol = 0;
    s.comport = static_cast<uint16_t>(comport);
    s.baudrate = static_cast<uint16_t>(sensor->BaudIndex());
    ASSERT_TRUE(link::WriteComSettingsFile(SettingsFile("ComSettings.cfg"), s));
}

void ProgramTest::StartProgram() {
    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    const QString panelFile =
        QDir(QStringLiteral(PELKO_PANEL_DIR)).filePath(QString::fromLatin1(app::panelFileName));
    ASSERT_TRUE(app::LoadAllPanels(panelFile)) << ui::LastLoadPanelError().toStdString();
    app::PlaceChildPanels();
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    ui::DisplayPanel(app::panelHandles.datapanel);
    ui::DisplayPanel(app::panelHandles.mainpanel);
    app::InitAll(dir.path());
    Flush();
}

void ProgramTest::Flush() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::ProcessSystemEvents();
    ui::ProcessSystemEvents();
}

int ProgramTest::InterfacePanel() {
    return app::panelHandles.interfacepanel;
}

void ProgramTest::Click(int panel, int control) {
    QWidget* w = Field(panel, control);
    ASSERT_NE(w, nullptr) << "control " << control;
    QTest::mouseClick(w, Qt::LeftButton);
    Flush();
}

void ProgramTest::RightClick(int panel, int control) {
    QWidget* w = Field(panel, control);
    ASSERT_NE(w, nullptr) << "control " << control;
    QTest::mouseClick(w, Qt::RightButton);
    Flush();
}

void ProgramTest::Type(int panel, int control, const QString& text) {
    QWidget* w = Field(panel, control);
    auto* line = qobject_cast<QLineEdit*>(w);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        line = combo->lineEdit();
    }
    ASSERT_NE(line, nullptr) << "control " << control;
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    Flush();
}

void ProgramTest::Key(int panel, int control, Qt::Key key) {
    auto* combo = qobject_cast<QComboBox*>(Field(panel, control));
    ASSERT_NE(combo, nullptr) << "control " << control;
    combo->setFocus();
    QTest::keyClick(combo, key);
    Flush();
}

void ProgramTest::Choose(int panel, int control, int value) {
    auto* combo = qobject_cast<QComboBox*>(Field(panel, control));
    ASSERT_NE(combo, nullptr) << "control " << control;
    const int target = combo->findData(value);
    ASSERT_GE(target, 0) << "no item with value " << value;
    while (combo->currentIndex() != target) {
        const int before = combo->currentIndex();
        Key(panel, control, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(combo->currentIndex(), before) << "the selector does not move";
    }
}

QString ProgramTest::Text(int panel, int control) {
    QString text;
    EXPECT_EQ(ui::GetCtrlVal(panel, control, &text), 0) << "control " << control;
    return text;
}

int ProgramTest::Value(int panel, int control) {
    double value = 0;
    EXPECT_EQ(ui::GetCtrlVal(panel, control, &value), 0) << "control " << control;
    return static_cast<int>(value);
}

bool ProgramTest::Dimmed(int panel, int control) {
    int dimmed = 0;
    EXPECT_EQ(ui::GetCtrlAttribute(panel, control, ui::attr::Dimmed, &dimmed), 0);
    return dimmed != 0;
}

bool ProgramTest::Visible(int panel, int control) {
    int visible = 0;
    EXPECT_EQ(ui::GetCtrlAttribute(panel, control, ui::attr::Visible, &visible), 0);
    return visible != 0;
}

QStringList ProgramTest::ListLabels(int panel, int control) {
    QStringList labels;
    int count = 0;
    EXPECT_EQ(ui::GetNumListItems(panel, control, &count), 0);
    for (int i = 0; i < count; ++i) {
        QString label;
        ui::GetLabelFromIndex(panel, control, i, &label);
        labels << label;
    }
    return labels;
}

} // namespace iftest
