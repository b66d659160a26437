// Start-up and shutdown of the program: the panels and their places, a panel file that
// lacks a panel, the start-up steps, the callbacks the panel file asks for, and closing
// the main window, also while the live loop runs.

#include "program/programdir.h"
#include "app/winmain.h"
#include "link/addresslist.h"
#include "link/comsettings.h"
#include "link/frame.h"
#include "tests/filemode.h"
#include "tests/guard.h"
#include "tests/programfixture.h"
#include "ui/eventloop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {

using namespace programtest;
using H = program::PanelHandles;

QString PanelDirectory() {
    return QFileInfo(PanelFile()).absolutePath();
}

bool AnyWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget* w) { return w->isVisible(); });
}

// Everything between tests is put back, the way the program starts. The panels are not
// shown beforehand: start-up itself loads and shows them, and installs the link's panel
// side; what a test leaves is put back by ProgramTest's TearDown.
class Startup : public ProgramTest {
protected:
    void SetUp() override {
        StartSensor();
        ASSERT_TRUE(settings.isValid());
    }

    // Runs `step` on every tick of a timer from now on, through start-up, the event loop
    // and the waits of any callback, until it returns true. A program that has not ended
    // 40 s later is ended by the guard, and the test fails.
    void OnEveryTick(std::function<bool()> step) {
        guard = std::make_unique<testguard::Watchdog>(40.0, "the program");
        timer = std::make_unique<QTimer>();
        QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [this, step] {
            if (step()) {
                timer->stop();
            }
        });
        timer->start(5);
    }

    // Start-up has finished its connection attempt: the operator's buttons are usable.
    static bool StartedUp() {
        const int main = program::panelHandles.mainpanel;
        int dimmed = 1;
        return main > 0 &&
               ui::GetCtrlAttribute(main, uir::MAINP::ButtonGo, ui::attr::Dimmed, &dimmed) == 0 &&
               dimmed == 0 && ui::IsPanelVisible(main);
    }

    // Read while start-up may still be under way: a control not there yet gives an empty
    // text, not a failure.
    static QString Text(int panel, int control) {
        QString s;
        ui::GetCtrlVal(panel, control, &s);
        return s;
    }

    void WriteTcpSettings() {
        link::ComSettings com;
        com.comprotocol = 1;
        com.ipBuf = QStringLiteral("sensor");
        com.portNumStr = QStringLiteral("502");
        ASSERT_TRUE(
            link::WriteComSettingsFile(QDir(settings.path()).filePath("ComSettings.cfg"), com));
    }

    QTemporaryDir settings;
    std::unique_ptr<QTimer> timer;
    std::unique_ptr<testguard::Watchdog> guard;
};

TEST_F(Startup, PanelsLoadInOrderAndTakeTheirSlots) {
    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    ASSERT_TRUE(app::LoadAllPanels(PanelFile())) << ui::LastLoadPanelError().toStdString();
    app::PlaceChildPanels();
    const H& h = program::panelHandles;
    QWidget* main = ui::PanelWidget(h.mainpanel);
    ASSERT_NE(main, nullptr);
    const struct {
        int H::*panel;
        QPoint place; // left, top within the main window
    } children[] = {
        {&H::parapanel, {8, 119}},    {&H::ttpanel, {8, 119}},     {&H::interfacepanel, {8, 119}},
        {&H::recpanel, {8, 119}},     {&H::calibpanel1, {8, 119}}, {&H::calibpanel2, {8, 119}},
        {&H::calibpanel3, {288, 63}}, {&H::datapanel, {288, 63}},  {&H::graphpanel, {288, 63}},
    };
    for (const auto& c : children) {
        QWidget* w = ui::PanelWidget(h.*c.panel);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(main->isAncestorOf(w));
        EXPECT_EQ(w->pos(), c.place);
    }
    for (int H::*top :
         {&H::gfpanel, &H::vecpanel, &H::scaleaxispanel, &H::monitorpanel, &H::passwordpanel}) {
        ASSERT_GT(h.*top, 0);
        EXPECT_TRUE(ui::PanelWidget(h.*top)->isWindow());
    }
    // Loading shows nothing yet.
    EXPECT_FALSE(AnyWindowShown());
}

// A panel file whose monitor panel is missing: -1 before any window opens, no message.
TEST_F(Startup, PanelFileWithoutMonitorPanelEndsWithMinusOne) {
    QFile original(PanelFile());
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QJsonObject file = QJsonDocument::fromJson(original.readAll()).object();
    QJsonArray panels = file["panels"].toArray();
    const qsizetype before = panels.size();
    for (qsizetype i = 0; i < panels.size(); ++i) {
        if (panels[i].toObject()["resource"].toInt() == uir::MONITORP::Resource) {
            panels.removeAt(i);
            break;
        }
    }
    ASSERT_EQ(panels.size(), before - 1);
    file["panels"] = panels;
    QTemporaryDir copy;
    QFile damaged(QDir(copy.path()).filePath("PelkoV47.uir"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QJsonDocument(file).toJson());
    damaged.close();

    EXPECT_EQ(app::RunProgram(copy.path(), settings.path()), -1);
    EXPECT_FALSE(AnyWindowShown());
    EXPECT_TRUE(popups.shown().isEmpty());
    EXPECT_EQ(program::panelHandles.mainpanel, 0);
    EXPECT_EQ(sensor->RequestCount(), 0);

    // No panel file at all ends the same way.
    QTemporaryDir empty;
    EXPECT_EQ(app::RunProgram(empty.path(), settings.path()), -1);
    EXPECT_FALSE(AnyWindowShown());
}

// Without a sensor: start-up ends with TIMEOUT in both status displays, the interface
// panel on view and the window usable; closing it ends the program with 0.
TEST_F(Startup, NoSensorThenCloseEndsWithZero) {
    opener->refuse = true;
    link::WriteAddressListFile(QDir(settings.path()).filePath("IPComboBox.cfg"),
                               {QStringLiteral("10.0.0.7"), QStringLiteral("sensor-b")});
    struct {
        QString scopeStatus, interfaceStatus, recordFile;
        bool interfaceShown = false, mainShown = false;
        int addresses = -1, addressColour = -1, stopDimmed = -1;
        QLineEdit::EchoMode password = QLineEdit::Normal;
        int passwordLength = 0;
        uint16_t power = 0;
    } seen;
    OnEveryTick([&] {
        if (!StartedUp()) {
            return false;
        }
        const H& h = program::panelHandles;
        seen.scopeStatus = Text(h.datapanel, uir::DATAP::DispStatus);
        seen.interfaceStatus = Text(h.interfacepanel, uir::INTERFACEP::DispInterfaceStatus);
        seen.recordFile = Text(h.recpanel, uir::RECP::DispRecFile);
        seen.interfaceShown = ui::IsPanelVisible(h.interfacepanel);
        seen.mainShown = ui::IsPanelVisible(h.mainpanel);
        ui::GetNumListItems(h.interfacepanel, uir::INTERFACEP::StringIpAdress, &seen.addresses);
        ui::GetCtrlAttribute(h.interfacepanel, uir::INTERFACEP::StringIpAdress,
                             ui::attr::TextBgColor, &seen.addressColour);
        ui::GetCtrlAttribute(h.mainpanel, uir::MAINP::ButtonStop, ui::attr::Dimmed,
                             &seen.stopDimmed);
        auto* pw = ui::ControlWidget(h.passwordpanel, uir::PASSWORDP::StringEnterPW)
                       ->findChild<QLineEdit*>();
        if (pw != nullptr) {
            seen.password = pw->echoMode();
        }
        ui::GetCtrlAttribute(h.passwordpanel, uir::PASSWORDP::StringEnterPW,
                             ui::attr::MaxEntryLength, &seen.passwordLength);
        seen.power = params::sensorParameters.power;
        ui::PanelWidget(h.mainpanel)->close();
        return true;
    });
    EXPECT_EQ(app::RunProgram(PanelDirectory(), settings.path()), 0);

    EXPECT_TRUE(seen.mainShown);
    EXPECT_EQ(seen.scopeStatus, "TIMEOUT");
    EXPECT_EQ(seen.interfaceStatus, "TIMEOUT");
    EXPECT_TRUE(seen.interfaceShown);
    EXPECT_EQ(seen.stopDimmed, 0);
    // The start-up steps before the connection attempt.
    EXPECT_EQ(seen.recordFile, QDir(settings.path()).filePath("RecordFile.dat"));
    EXPECT_EQ(program::programPaths.conSettingsFileName,
              QDir(settings.path()).filePath("ComSettings.cfg"));
    EXPECT_EQ(program::programPaths.paraFileName, QDir::cleanPath(settings.path()));
    EXPECT_EQ(seen.addresses, 2);
    EXPECT_EQ(seen.addressColour, 0xE0E0E0);
    EXPECT_EQ(seen.password, QLineEdit::Password);
    EXPECT_EQ(seen.passwordLength, 20);
    EXPECT_EQ(seen.power, 500); // the panel file's POWER became the first parameter value
    EXPECT_EQ(branding::logoState.textControls.size(), 4);
    // The way out discards the panels.
    EXPECT_EQ(program::panelHandles.mainpanel, 0);
    EXPECT_FALSE(AnyWindowShown());
}

// Closing the main window while GO's live loop runs: the loop ends after the frame under
// way, the TCP conversation is ended, and the program ends with 0 and no time-out.
TEST_F(Startup, CloseDuringLiveLoopEndsAfterTheFrame) {
    WriteTcpSettings();
    enum { Starting, Running, Closed } phase = Starting;
    int requestsAtClose = 0;
    QString statusAtClose;
    OnEveryTick([&] {
        const H& h = program::panelHandles;
        if (phase == Starting) {
            if (StartedUp()) {
                phase = Running;
                sensor->Log().Clear();
                QWidget* go =
                    ui::ControlWidget(h.mainpanel, uir::MAINP::ButtonGo)->findChild<QPushButton*>();
                QTest::mouseClick(go, Qt::LeftButton);
            }
            return false;
        }
        if (sensor->Log().RequestOrders().size() < 5) {
            return false;
        }
        phase = Closed;
        requestsAtClose = static_cast<int>(sensor->Log().RequestOrders().size());
        statusAtClose = Text(h.datapanel, uir::DATAP::DispStatus);
        ui::PanelWidget(h.mainpanel)->close();
        return true;
    });
    EXPECT_EQ(app::RunProgram(PanelDirectory(), settings.path()), 0);

    ASSERT_EQ(phase, Closed);
    EXPECT_TRUE(statusAtClose.startsWith("PELKO")); // connected, identification shown
    const QList<int> orders = sensor->Log().RequestOrders();
    EXPECT_LE(orders.size(), requestsAtClose + 1);
    EXPECT_TRUE(
        std::all_of(orders.begin(), orders.end(), [](int o) { return o == link::ORD_GETDATA; }));
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_EQ(link::transfer.comecho, 1); // no time-out on the way out
    EXPECT_EQ(link::linkState.tcpcon, 0);
    ASSERT_FALSE(opener->pipes.empty());
    ui::ProcessSystemEvents(); // the end of the line reaches the sensor's side
    EXPECT_TRUE(opener->pipes.back()->lost);
}

TEST_F(Startup, CallbacksTheFileAsksForAreAllKnownOrStillToCome) {
    app::RegisterProgramCallbacks();
    uir::RegisterPanelContracts();
    ASSERT_TRUE(app::LoadAllPanels(PanelFile()));
    QStringList unbound = ui::UnboundCallbacks();
    unbound.sort();
    unbound.removeDuplicates();
    // The callbacks not written yet: none.
    QStringList expected;
    expected.sort();
    EXPECT_EQ(unbound, expected);
}

TEST(SettingsDirectory, ProgramDirectoryUnlessItCannotBeWritten) {
    QTemporaryDir base;
    const QString program = base.path() + "/bin";
    const QString config = base.path() + "/config/PelkoScope";
    ASSERT_TRUE(QDir().mkpath(program));
    EXPECT_EQ(program::SettingsDirectory(program, config), program);
    EXPECT_FALSE(QDir(config).exists());
    // A program directory that cannot take files (here: one that is not there) sends the
    // settings to the configuration directory, which is made.
    // Only for reading (pelko-cli), nothing is made.
    EXPECT_EQ(
        program::SettingsDirectory(base.path() + "/gone", config, program::SettingsUse::ReadOnly),
        config);
    EXPECT_FALSE(QDir(config).exists());
    EXPECT_EQ(program::SettingsDirectory(base.path() + "/gone", config), config);
    EXPECT_TRUE(QDir(config).exists());
    // The settings hold a password hash: nobody but the user may look into it.
    EXPECT_EQ(testfs::FileMode(config), 0700);
    EXPECT_EQ(program::SettingsDirectory(base.path() + "/gone", QString()), QString());
    // Installed for all users: the package's marker beside the program decides, also for
    // root, who can write anywhere.
    QFile marker(program + "/" + program::systemInstallMarker);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    EXPECT_EQ(program::SettingsDirectory(program, config), config);
}

} // namespace
