// The values on show once the sensor is no longer heard: a reply that does not come, or
// the line going away. They stay on show, drawn faded; the big displays say they are not
// current; the status stands out in red. The next frame makes them current again.

#include "tests/programfixture.h"

#include "link/linkstatus.h"
#include "panels/currentvalues.h"
#include "panels/parthistory.h"
#include "sim/memory.h"
#include "sim/model.h"

#include <QTimer>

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
    // GO, and STOP once `frames` more requests reached the sensor.
    void RunFrames(int frames) {
        const qsizetype before = sensor->Log().RequestOrders().size();
        QTimer stopper;
        QObject::connect(&stopper, &QTimer::timeout, [&] {
            if (sensor->Log().RequestOrders().size() >= before + frames) {
                Click(h().mainpanel, uir::MAINP::ButtonStop);
            }
        });
        stopper.start(5);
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
    static int StatusColour() {
        return Attribute(h().datapanel, D::DispStatus, ui::attr::TextColor);
    }
};

TEST_F(NotCurrent, ValuesFadeWhenTheSensorIsLostAndComeBackWithTheNextFrame) {
    const std::string none(std::size(frameControls), '0');
    const std::string all(std::size(frameControls), '1');
    struct Cause {
        const char* name;
        std::function<void()> lose;
    };
    const Cause causes[] = {
        {"no reply",
         [&] {
             link::linkState.times.replyLimit = 0.2;
             sensor->SetSilentAfterFrames(0);
             Click(h().mainpanel, uir::MAINP::ButtonGo); // ends with the time-out
             Flush();
             sensor->SetSilentAfterFrames(-1);
         }},
        {"line lost",
         [&] {
             opener->pipes.back()->end->Close(); // the sensor's server goes away
             Flush();
         }},
    };
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        Connect();
        // The monitor describes parts: one is held, so its figures are a measurement too.
        panels::ResetPartHistory();
        panels::AddPart(98.7, 1.0);
        sensor->PinDataWord(sim::DATA_VEC, 3);
        sensor->PinDataWord(sim::DATA_GF, 987);
        RunFrames(2);
        ASSERT_EQ(FadedMap(), none);
        EXPECT_EQ(GfCaption(), "VECTOR 3");
        EXPECT_EQ(VecCaption(), "TEACH TABLE ROW 3");

        cause.lose();
        EXPECT_EQ(FadedMap(), all);
        EXPECT_EQ(GfCaption(), QString::fromLatin1(panels::captionNotCurrent));
        EXPECT_EQ(VecCaption(), QString::fromLatin1(panels::captionNotCurrent));
        // The values themselves stay as the last frame left them.
        EXPECT_DOUBLE_EQ(Number(h().gfpanel, uir::GFPANEL::DispGFBig), 98.7);
        EXPECT_EQ(Value(h().datapanel, D::DispVec), 3);

        Connect();
        sensor->PinDataWord(sim::DATA_VEC, 255);
        RunFrames(1);
        EXPECT_EQ(FadedMap(), none);
        EXPECT_EQ(GfCaption(), "NO VECTOR");
        EXPECT_EQ(VecCaption(), "NO VECTOR");
        EXPECT_EQ(Attribute(h().gfpanel, uir::GFPANEL::DispGFBig, ui::attr::TextBgColor), 0xFF0000);
    }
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
