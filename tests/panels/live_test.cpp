// The main panel's exchanges against the simulated sensor: the live loop with GO and
// STOP, a parameter set sent and read back through RAM, and the memory choice.

#include "tests/programfixture.h"

#include "link/frame.h"
#include "sim/framelog.h"
#include "sim/memory.h"
#include "sim/model.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

namespace {

using namespace programtest;

class MainPanelExchanges : public ProgramTest {
protected:
    int DisplayValue(int control) const {
        double v = -1;
        ui::GetCtrlVal(h().datapanel, control, &v);
        return static_cast<int>(v * 10 + 0.5);
    }

    // Requests since the connection was made.
    int Requests() const { return static_cast<int>(sensor->Log().RequestOrders().size()); }

    QString Status(int panel, int control) const {
        QString s;
        ui::GetCtrlVal(panel, control, &s);
        return s;
    }
};

TEST_F(MainPanelExchanges, GoShowsLiveValuesUntilStop) {
    Connect();
    sensor->PinDataWord(sim::DATA_NORM, 777);
    sensor->PinDataWord(sim::DATA_INT, 1234);
    sensor->PinDataWord(sim::DATA_VEC, 3);
    sensor->PinDataWord(sim::DATA_GF, 987);
    sensor->PinDataWord(sim::DATA_TEMP, 35);
    sensor->PinDataWord(sim::DATA_CH_DIR, 2222);

    // While the loop runs, the exchange buttons are dimmed and STOP is not; after a few
    // frames the operator presses STOP.
    std::map<int, int> dimmedWhileRunning;
    const WhileBusy duringLoop([&] {
        if (Requests() < 5) {
            return false;
        }
        for (int c : {uir::MAINP::ButtonSend, uir::MAINP::ButtonGet, uir::MAINP::ButtonGo,
                      uir::MAINP::SelectRAM, uir::MAINP::SelectEEPROM, uir::MAINP::SelectFILE,
                      uir::MAINP::ButtonStop}) {
            dimmedWhileRunning[c] = Dimmed(h().mainpanel, c);
        }
        dimmedWhileRunning[-1] = Dimmed(h().datapanel, uir::DATAP::ButtonProfile);
        Click(h().mainpanel, uir::MAINP::ButtonStop);
        return true;
    });
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush(); // GO's callback runs the loop in here and returns after STOP

    EXPECT_EQ(dimmedWhileRunning, (std::map<int, int>{{uir::MAINP::ButtonSend, 1},
                                                      {uir::MAINP::ButtonGet, 1},
                                                      {uir::MAINP::ButtonGo, 1},
                                                      {uir::MAINP::SelectRAM, 1},
                                                      {uir::MAINP::SelectEEPROM, 1},
                                                      {uir::MAINP::SelectFILE, 1},
                                                      {uir::MAINP::ButtonStop, 0},
                                                      {-1, 1}}));
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_EQ(DisplayValue(uir::DATAP::DispNorm), 7770);
    EXPECT_EQ(DisplayValue(uir::DATAP::DispINT), 12340);
    EXPECT_EQ(DisplayValue(uir::DATAP::DispVec), 30);
    EXPECT_EQ(DisplayValue(uir::DATAP::DispGF), 987);
    EXPECT_EQ(DisplayValue(uir::DATAP::DispTemp), 350);
    EXPECT_EQ(DisplayValue(uir::DATAP::DispChDir), 22220);
    double big = 0;
    ui::GetCtrlVal(h().gfpanel, uir::GFPANEL::DispGFBig, &big);
    EXPECT_DOUBLE_EQ(big, 98.7);

    // Every frame reached the chart of the chosen signal (NORM), at the right end of its
    // 100 samples after the zeros the buffer started with; STOP is no time-out.
    QList<double> norm;
    ui::GetStripChartTrace(h().datapanel, uir::DATAP::GraphNorm, 0, &norm);
    ASSERT_EQ(norm.size(), 101);
    ASSERT_LT(Requests(), 100);
    EXPECT_EQ(norm.mid(101 - Requests()), QList<double>(Requests(), 777.0));
    EXPECT_EQ(norm[100 - Requests()], 0.0);
    EXPECT_NE(Status(h().datapanel, uir::DATAP::DispStatus), "TIMEOUT");
    EXPECT_TRUE(ui::IsPanelVisible(h().parapanel));

    // Everything is usable again.
    for (int c : {uir::MAINP::ButtonSend, uir::MAINP::ButtonGet, uir::MAINP::ButtonGo}) {
        EXPECT_EQ(Dimmed(h().mainpanel, c), 0);
    }
    const int frames = Requests();
    Flush();
    EXPECT_EQ(Requests(), frames); // the loop has really ended
}

// Auto-zoom chosen on a chart during one live run holds for the next: the choice is the
// scope's, not the run's.
TEST_F(MainPanelExchanges, AutoZoomCarriesFromOneGoToTheNext) {
    Connect();
    sensor->PinDataWord(sim::DATA_NORM, 500);
    const auto yAxis = [] {
        ui::ScaleMode mode{};
        double lo = -1, hi = -1;
        ui::GetAxisScalingMode(h().datapanel, uir::DATAP::GraphNorm, ui::Axis::LeftY, &mode, &lo,
                               &hi);
        return std::pair<double, double>{lo, hi};
    };
    const std::pair<double, double> fixed{0, 1000};
    // NORM 500 over the zeros the buffers started with (no band taught): 0 .. 500 + 15.
    const std::pair<double, double> zoomed{0, 515};
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const int before = Requests();
        bool clicked = run == 1;
        const WhileBusy duringLoop([&] {
            if (Requests() < before + 3) {
                return false;
            }
            if (!clicked) {
                QWidget* chart = Field(h().datapanel, uir::DATAP::GraphNorm);
                QTest::mouseClick(chart, Qt::LeftButton, {}, chart->rect().center());
                QTest::mouseDClick(chart, Qt::LeftButton, {}, chart->rect().center());
                clicked = true;
                return false;
            }
            if (Requests() < before + 6) {
                return false;
            }
            Click(h().mainpanel, uir::MAINP::ButtonStop);
            return true;
        });
        Click(h().mainpanel, uir::MAINP::ButtonGo);
        Flush();
        EXPECT_EQ(yAxis(), zoomed) << "fixed would be " << fixed.first << " .. " << fixed.second;
    }
}

TEST_F(MainPanelExchanges, SilentSensorEndsTheLoopWithTimeout) {
    Connect();
    link::linkState.times.replyLimit = 0.2;
    sensor->SetSilentAfterFrames(2);
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_EQ(Status(h().datapanel, uir::DATAP::DispStatus), "TIMEOUT");
    EXPECT_EQ(Status(h().interfacepanel, uir::INTERFACEP::DispInterfaceStatus), "TIMEOUT");
    EXPECT_TRUE(ui::IsPanelVisible(h().interfacepanel));
    EXPECT_TRUE(ui::IsPanelVisible(h().datapanel));
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonGo), 0);
}

TEST_F(MainPanelExchanges, SendAndGetRoundTripThroughRam) {
    Connect();
    const int para = h().parapanel;
    const int tt = h().ttpanel;
    ui::SetCtrlVal(para, uir::PARAP::SlidePower, 730);
    ui::SetCtrlVal(para, uir::PARAP::EditHold, 42);
    ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(3, 6), 1234.0);

    Click(h().mainpanel, uir::MAINP::ButtonSend);
    Flush();
    EXPECT_EQ(sensor->Model().ram.para[sim::PARA_POWER], 730);
    EXPECT_EQ(sensor->Model().ram.para[sim::PARA_HOLD], 42);
    EXPECT_EQ(sensor->Model().ram.teach[4 * 5 + 2], 1234); // row 5, INT
    // RAM only: the sensor's EEPROM keeps its set.
    EXPECT_NE(sensor->Model().eeprom.para[sim::PARA_POWER], 730);
    const QList<int> orders = sensor->Log().RequestOrders();
    EXPECT_EQ(orders.size(), 32);
    EXPECT_EQ(orders.count(link::ORD_SAVEEEPROM), 0);

    // The operator changes the panel, then GET brings the sensor's set back.
    ui::SetCtrlVal(para, uir::PARAP::SlidePower, 100);
    ui::SetCtrlVal(para, uir::PARAP::EditHold, 1);
    ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(3, 6), 5.0);
    Click(h().mainpanel, uir::MAINP::ButtonGet);
    Flush();
    int power = 0;
    int hold = 0;
    double cell = 0;
    ui::GetCtrlVal(para, uir::PARAP::SlidePower, &power);
    ui::GetCtrlVal(para, uir::PARAP::EditHold, &hold);
    ui::GetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(3, 6), &cell);
    EXPECT_EQ(power, 730);
    EXPECT_EQ(hold, 42);
    EXPECT_EQ(cell, 1234.0);
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonSend), 0);
    EXPECT_TRUE(popups.shown().isEmpty()); // success is silent
}

TEST_F(MainPanelExchanges, FileTargetDoesNotAskTheSensor) {
    Connect();
    Click(h().mainpanel, uir::MAINP::SelectFILE);
    Flush();
    ASSERT_EQ(link::transfer.target, link::DATFILE);
    Click(h().mainpanel, uir::MAINP::ButtonSend);
    Click(h().mainpanel, uir::MAINP::ButtonGet);
    Flush();
    EXPECT_EQ(Requests(), 0);
    EXPECT_EQ(Dimmed(h().mainpanel, uir::MAINP::ButtonSend), 0);
}

// The quiet line beside the buttons says what the last SEND or GET did and when: through
// each memory, from and to a file, and what failed. A cancelled file dialog did nothing.
TEST_F(MainPanelExchanges, TheLastSendOrGetIsToldBesideTheButtons) {
    Connect();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString paraFile = files.filePath(QStringLiteral("Line4.ini"));
    const int main = h().mainpanel;
    struct Step {
        const char* name;
        int memory; // the memory button pressed first, 0 for none
        bool send;
        std::function<void()> arrange;
        const char* expected; // the line without its time; nullptr: unchanged
        int colour;
    };
    const int lineGrey = 0x5A6B7D;
    const int lineRed = 0xD00000;
    const Step steps[] = {
        {"RAM, SEND", 0, true, {}, "Sent to RAM", lineGrey},
        {"RAM, GET", 0, false, {}, "Read from RAM", lineGrey},
        {"EEPROM, SEND", uir::MAINP::SelectEEPROM, true, {}, "Sent to EEPROM", lineGrey},
        {"EEPROM, GET, silent sensor", 0, false,
         [&] {
             link::linkState.times.replyLimit = 0.2;
             sensor->SetSilentAfterFrames(0);
         },
         "GET from EEPROM failed", lineRed},
        {"FILE, SEND", uir::MAINP::SelectFILE, true,
         [&] { popups.QueueFile(ui::FILE_SELECT_NEW, paraFile); }, "Saved to Line4.ini", lineGrey},
        {"FILE, GET", 0, false, [&] { popups.QueueFile(ui::FILE_SELECT_EXISTING, paraFile); },
         "Loaded from Line4.ini", lineGrey},
        {"FILE, GET cancelled", 0, false, [&] { popups.QueueFile(ui::FILE_SELECT_NONE, {}); },
         nullptr, lineGrey},
        {"FILE, GET of a missing file", 0, false,
         [&] { popups.QueueFile(ui::FILE_SELECT_EXISTING, files.filePath("absent.ini")); },
         "Not loaded from absent.ini", lineRed},
    };
    QString before;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.memory != 0) {
            Click(main, s.memory);
        }
        if (s.arrange) {
            s.arrange();
        }
        Click(main, s.send ? uir::MAINP::ButtonSend : uir::MAINP::ButtonGet);
        Flush();
        const QString line = Status(main, uir::MAINP::DispLastTransfer);
        if (s.expected == nullptr) {
            EXPECT_EQ(line, before);
            continue;
        }
        const QRegularExpression shape(QRegularExpression::escape(QString::fromLatin1(s.expected)) +
                                       QStringLiteral(" \\d\\d:\\d\\d:\\d\\d$"));
        EXPECT_TRUE(shape.match(line).hasMatch()) << line.toStdString();
        EXPECT_EQ(Attribute(main, uir::MAINP::DispLastTransfer, ui::attr::TextColor), s.colour);
        before = line;
    }
}

// The three memory buttons: one target, and exactly its button on, whatever is pressed.
TEST_F(MainPanelExchanges, MemoryButtonsKeepExactlyOneOn) {
    struct Step {
        int press;
        uint16_t target;
        int ram, eeprom, file;
    };
    const Step steps[] = {
        {uir::MAINP::SelectEEPROM, link::EEPROM, 0, 1, 0},
        {uir::MAINP::SelectFILE, link::DATFILE, 0, 0, 1},
        {uir::MAINP::SelectFILE, link::RAM, 1, 0, 0}, // FILE off falls back to RAM
        {uir::MAINP::SelectRAM, link::RAM, 1, 0, 0},  // RAM cannot be switched off
        {uir::MAINP::SelectEEPROM, link::EEPROM, 0, 1, 0},
        {uir::MAINP::SelectEEPROM, link::RAM, 1, 0, 0}, // EEPROM off falls back to RAM
        {uir::MAINP::SelectEEPROM, link::EEPROM, 0, 1, 0},
        {uir::MAINP::SelectRAM, link::RAM, 1, 0, 0},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++n);
        Click(h().mainpanel, s.press);
        Flush();
        int ram = -1, eeprom = -1, file = -1;
        ui::GetCtrlVal(h().mainpanel, uir::MAINP::SelectRAM, &ram);
        ui::GetCtrlVal(h().mainpanel, uir::MAINP::SelectEEPROM, &eeprom);
        ui::GetCtrlVal(h().mainpanel, uir::MAINP::SelectFILE, &file);
        EXPECT_EQ(link::transfer.target, s.target);
        EXPECT_EQ(ram, s.ram);
        EXPECT_EQ(eeprom, s.eeprom);
        EXPECT_EQ(file, s.file);
    }
}

TEST_F(MainPanelExchanges, ProfileShowsTheChartAndThePiece) {
    Connect();
    sim::Profile profile;
    for (int i = 0; i < 150; ++i) {
        profile.points[i] = static_cast<uint16_t>(500 + i);
    }
    profile.count = 150;
    sensor->PinProfile(profile);
    sensor->PinDataWord(sim::DATA_PP, 149);
    // The button shows in the trigger modes with a profile.
    ui::SetCtrlAttribute(h().datapanel, uir::DATAP::ButtonProfile, ui::attr::Visible, 1);
    Click(h().datapanel, uir::DATAP::ButtonProfile);
    Flush();
    int visible = 0;
    ui::GetCtrlAttribute(h().datapanel, uir::DATAP::GraphProfile, ui::attr::Visible, &visible);
    EXPECT_EQ(visible, 1);
    QList<double> points;
    ui::GetStripChartTrace(h().datapanel, uir::DATAP::GraphProfile, 0, &points);
    ASSERT_GE(points.size(), 150);
    EXPECT_DOUBLE_EQ(points.last(), 64.9);
    double pp = 0;
    ui::GetCtrlVal(h().datapanel, uir::DATAP::DispPP, &pp);
    EXPECT_DOUBLE_EQ(pp, 14.9);

    // GO hides the profile chart again. STOP only once the loop has asked for a frame:
    // clearing poll before GO sets it would leave the loop running.
    const int before = Requests();
    const WhileBusy duringLoop([&] {
        if (Requests() <= before) {
            return false;
        }
        link::transfer.poll = 0;
        return true;
    });
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush();
    ui::GetCtrlAttribute(h().datapanel, uir::DATAP::GraphProfile, ui::attr::Visible, &visible);
    EXPECT_EQ(visible, 0);
}

} // namespace
