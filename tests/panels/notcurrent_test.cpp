// The values on show once the sensor is no longer heard: a reply that does not come, or
// the line going away. They stay on show, drawn faded; the big displays say they are not
// current; the status stands out in red. The next frame makes them current again.

#include "tests/programfixture.h"

#include "link/frame.h"
#include "link/linkstatus.h"
#include "panels/currentvalues.h"
#include "panels/parthistory.h"
#include "panels/valuestate.h"
#include "sim/memory.h"
#include "sim/model.h"

#include <functional>

namespace {

using namespace programtest;
namespace D = uir::DATAP;

struct Shown {
    int program::PanelHandles::*panel;
    int control;
};
// One of each kind that shows the frame: displays, bars, the lamp, the chart, the big
// displays, and the panels beside the scope.
constexpr Shown frameControls[] = {
    {&program::PanelHandles::datapanel, D::DispNorm},
    {&program::PanelHandles::datapanel, D::DispChDir},
    {&program::PanelHandles::datapanel, D::BarChDir},
    {&program::PanelHandles::datapanel, D::BarChDif},
    {&program::PanelHandles::datapanel, D::DispVec},
    {&program::PanelHandles::datapanel, D::LedTrig},
    {&program::PanelHandles::datapanel, D::GraphNorm},
    {&program::PanelHandles::gfpanel, uir::GFPANEL::DispGFBig},
    {&program::PanelHandles::vecpanel, uir::VECPANEL::DispVecBig},
    {&program::PanelHandles::calibpanel2, uir::CALIBP2::DispGfRaw},
    {&program::PanelHandles::graphpanel, uir::GRAPHP::DispGpGf},
    {&program::PanelHandles::monitorpanel, uir::MONITORP::DispMonitorGf},
};

class NotCurrent : public ProgramTest {
protected:
    // GO, and STOP once `frames` frames have been shown; what was faded and the state line
    // just before STOP. A frame has been shown once the request after it reached the
    // sensor: the live loop asks for the next frame only when the last one is on show,
    // whereas its own request says nothing of whether its reply has come.
    void RunFrames(int frames) {
        const qsizetype before = sensor->Log().RequestOrders().size();
        const WhileBusy loop([&] {
            if (sensor->Log().RequestOrders().size() < before + frames + 1) {
                return false;
            }
            fadedWhileLive = FadedMap();
            stateWhileLive = StateLine();
            Click(h().mainpanel, uir::MAINP::ButtonStop);
            return true;
        });
        Click(h().mainpanel, uir::MAINP::ButtonGo);
        Flush();
    }
    // Which of frameControls are faded, as a string of 0 and 1.
    static std::string FadedMap() {
        std::string map;
        for (const Shown& s : frameControls) {
            map += Attribute(h().*s.panel, s.control, ui::attr::Faded) == 1 ? '1' : '0';
        }
        return map;
    }
    static QString GfCaption() { return Text(h().gfpanel, uir::GFPANEL::DispGFBigCaption); }
    static QString VecCaption() { return Text(h().vecpanel, uir::VECPANEL::DispVecBigCaption); }
    static QString StateLine() { return Text(h().datapanel, D::DispValueState); }
    static int StatusColour() {
        return Attribute(h().datapanel, D::DispStatus, ui::attr::TextColor);
    }

    std::string fadedWhileLive;
    QString stateWhileLive;
};

// Live while GO runs; stopped, with the time of the last frame, after STOP; not current,
// with the reason, once the sensor is lost; live again with the next frames.
TEST_F(NotCurrent, ValuesAreLiveStoppedOrNotCurrentAndSaySo) {
    const std::string none(std::size(frameControls), '0');
    const std::string all(std::size(frameControls), '1');
    std::string stopped = all;
    for (size_t i = 0; i < std::size(frameControls); ++i) {
        const int control = frameControls[i].control;
        if (control == D::GraphNorm || control == uir::MONITORP::DispMonitorGf) {
            stopped[i] = '0';
        }
    }
    struct Cause {
        const char* name;
        std::function<void()> lose;
        const char* reason;
    };
    const Cause causes[] = {
        {"no reply",
         [&] {
             link::linkState.times.replyLimit = 0.2;
             sensor->SetSilentAfterFrames(0);
             Click(h().mainpanel, uir::MAINP::ButtonGo); // ends with the time-out
             Flush();
             sensor->SetSilentAfterFrames(-1);
         },
         "the sensor did not answer within 0.2 s"},
        {"line lost",
         [&] {
             opener->pipes.back()->end->Close(); // the sensor's server goes away
             Flush();
         },
         "the sensor's server closed the connection"},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        Connect();
        // The monitor describes parts: one is held, so its figures are a measurement too.
        panels::ResetPartHistory();
        panels::AddPart(98.7, 1.0);
        sensor->PinDataWord(sim::DATA_VEC, 3);
        sensor->PinDataWord(sim::DATA_GF, 987);
        sensor->PinDataWord(sim::DATA_TRIGGER, 1);
        RunFrames(2);
        EXPECT_EQ(fadedWhileLive, none);
        EXPECT_EQ(stateWhileLive, "LIVE");
        // Stopped: the displays faded; the chart keeps what came in its colours, and so do
        // the monitor's figures of the parts held.
        EXPECT_EQ(FadedMap(), stopped);
        EXPECT_TRUE(StateLine().startsWith("STOPPED - LAST VALUES ")) << StateLine().toStdString();
        EXPECT_TRUE(GfCaption().startsWith("STOPPED ")) << GfCaption().toStdString();
        EXPECT_EQ(Value(h().datapanel, D::LedTrig), 0) << "LED TRIG lit after STOP";
        EXPECT_EQ(Text(h().monitorpanel, uir::MONITORP::MonitorState), StateLine());

        cause.lose();
        EXPECT_EQ(FadedMap(), all);
        EXPECT_EQ(GfCaption(), QString::fromLatin1(panels::captionNotCurrent));
        EXPECT_EQ(VecCaption(), QString::fromLatin1(panels::captionNotCurrent));
        EXPECT_TRUE(StateLine().startsWith("NOT CURRENT SINCE ")) << StateLine().toStdString();
        EXPECT_TRUE(StateLine().endsWith(QString(" - ") + cause.reason))
            << StateLine().toStdString();
        // The values themselves stay as the last frame left them.
        EXPECT_DOUBLE_EQ(Number(h().gfpanel, uir::GFPANEL::DispGFBig), 98.7);
        EXPECT_EQ(Value(h().datapanel, D::DispVec), 3);

        Connect();
        sensor->PinDataWord(sim::DATA_VEC, 255);
        RunFrames(1);
        EXPECT_EQ(fadedWhileLive, none);
        EXPECT_EQ(StateLine(), "STOPPED - LAST VALUES " + panels::valueState.lastFrame.toString(
                                                              QStringLiteral("HH:mm:ss")));
        EXPECT_EQ(VecCaption(), GfCaption());
        EXPECT_EQ(Attribute(h().gfpanel, uir::GFPANEL::DispGFBig, ui::attr::TextBgColor), 0xFF0000);
    }
}

// Before the first frame the displays hold no measurement: faded, and the state line says
// so; a profile's frame on its own is shown at once as stopped, not live.
TEST_F(NotCurrent, NoValuesBeforeTheFirstFrameAndAProfileFrameIsNotLive) {
    panels::ShowValueState();
    EXPECT_EQ(FadedMap(), std::string(std::size(frameControls), '1'));
    EXPECT_EQ(StateLine(), "NO VALUES YET");
    EXPECT_EQ(GfCaption(), "NO VALUES YET");

    Connect();
    sensor->PinDataWord(sim::DATA_TRIGGER, 1);
    ui::SetCtrlAttribute(h().datapanel, D::ButtonProfile, ui::attr::Visible, 1);
    Click(h().datapanel, D::ButtonProfile);
    Flush();
    EXPECT_EQ(sensor->Log().RequestOrders().last(), link::ORD_GETDATA);
    EXPECT_TRUE(StateLine().startsWith("STOPPED - LAST VALUES ")) << StateLine().toStdString();
    EXPECT_EQ(Value(h().datapanel, D::LedTrig), 0) << "LED TRIG lit after PROFILE";
}

TEST_F(NotCurrent, StatusTextsOfALostSensorStandOutInRed) {
    const struct {
        QString text;
        int colour;
    } cases[] = {
        {QString::fromLatin1(link::timeoutText), panels::faultStatusColour},
        {QString::fromLatin1(link::reconnectingText), panels::faultStatusColour},
        {QStringLiteral("TRY"), 0x000000},
        {QStringLiteral("PELKO GS-100 V4.7 SIM"), 0x000000},
    };
    for (const auto& c : cases) {
        linkPanels.ShowStatus(c.text);
        EXPECT_EQ(StatusColour(), c.colour) << c.text.toStdString();
        EXPECT_EQ(Attribute(h().interfacepanel, uir::INTERFACEP::DispInterfaceStatus,
                            ui::attr::TextColor),
                  c.colour)
            << c.text.toStdString();
    }
}

} // namespace
