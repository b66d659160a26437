// The panel switch of the main window and the dimming of everything that starts an
// exchange with the sensor.

#include "tests/programfixture.h"

#include <map>
#include <set>
#include <utility>

namespace {

using namespace programtest;
using H = program::PanelHandles;

constexpr int grey = 0xC0C0C0;
constexpr int lightGrey = 0xE0E0E0;

const int switchButtons[] = {uir::MAINP::ButtonConnect,    uir::MAINP::ButtonPara,
                             uir::MAINP::ButtonTeachTable, uir::MAINP::ButtonCalibrate,
                             uir::MAINP::ButtonRecorder,   uir::MAINP::ButtonMonitor};

// The panels that take turns in the left slot, with the calibration graph of the right.
int H::*const slotPanels[] = {&H::interfacepanel, &H::parapanel,   &H::ttpanel, &H::calibpanel1,
                              &H::calibpanel2,    &H::calibpanel3, &H::recpanel};

class PanelSwitch : public ProgramTest {
protected:
    int Colour(int control) const {
        int colour = -1;
        ui::GetCtrlAttribute(h().mainpanel, control, ui::attr::CmdButtonColor, &colour);
        return colour;
    }
    // Which slot panels are on show, and the highlighted switch button (0: none).
    void ExpectShown(int H::*panel, int button) {
        for (int H::*p : slotPanels) {
            EXPECT_EQ(ui::IsPanelVisible(h().*p), p == panel) << "panel " << h().*p;
        }
        for (int b : switchButtons) {
            EXPECT_EQ(Colour(b), b == button ? grey : lightGrey) << "button " << b;
        }
        // The scope in the right slot is never touched.
        EXPECT_TRUE(ui::IsPanelVisible(h().datapanel));
    }
};

TEST_F(PanelSwitch, EachNumberShowsItsPanelAlone) {
    const struct {
        int n;
        int H::*panel; // nullptr: the left slot stays empty
        int button;
    } cases[] = {
        {1, &H::interfacepanel, uir::MAINP::ButtonConnect},
        {2, &H::parapanel, uir::MAINP::ButtonPara},
        {3, &H::ttpanel, uir::MAINP::ButtonTeachTable},
        {4, &H::calibpanel1, uir::MAINP::ButtonCalibrate},
        {5, &H::recpanel, uir::MAINP::ButtonRecorder},
        {0, nullptr, 0},
        {6, nullptr, 0},
        {-1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        // Start from the worst case: every slot panel on show, every button highlighted.
        for (int H::*p : slotPanels) {
            ui::DisplayPanel(h().*p);
        }
        for (int b : switchButtons) {
            ui::SetCtrlAttribute(h().mainpanel, b, ui::attr::CmdButtonColor, grey);
        }
        panels::ShowChildPanel(c.n);
        ExpectShown(c.panel, c.button);
    }
}

TEST_F(PanelSwitch, InterfacePanelComesWithAcceptAndBaudrateChangeDimmed) {
    const int panel = h().interfacepanel;
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonAccept, ui::attr::Dimmed, 0);
    ui::SetCtrlAttribute(panel, uir::INTERFACEP::ButtonChangeBaudrate, ui::attr::Dimmed, 0);
    panels::ShowChildPanel(panels::PANEL_INTERFACE);
    EXPECT_EQ(Dimmed(panel, uir::INTERFACEP::ButtonAccept), 1);
    EXPECT_EQ(Dimmed(panel, uir::INTERFACEP::ButtonChangeBaudrate), 1);

    // A passed line check makes them usable; another switch does not touch them.
    link::Panels().LineCheckPassed();
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    EXPECT_EQ(Dimmed(panel, uir::INTERFACEP::ButtonAccept), 0);
    EXPECT_EQ(Dimmed(panel, uir::INTERFACEP::ButtonChangeBaudrate), 0);
}

TEST_F(PanelSwitch, SwitchButtonsMoveTheHighlight) {
    ExpectShown(&H::parapanel, uir::MAINP::ButtonPara);
    Click(h().mainpanel, uir::MAINP::ButtonTeachTable);
    Flush();
    ExpectShown(&H::ttpanel, uir::MAINP::ButtonTeachTable);
    Click(h().mainpanel, uir::MAINP::ButtonPara);
    Flush();
    ExpectShown(&H::parapanel, uir::MAINP::ButtonPara);

    // CONNECTION also ends a running live loop.
    link::transfer.poll = 1;
    Click(h().mainpanel, uir::MAINP::ButtonConnect);
    Flush();
    ExpectShown(&H::interfacepanel, uir::MAINP::ButtonConnect);
    EXPECT_EQ(link::transfer.poll, 0);
}

// --- Dimming -----------------------------------------------------------------------

using CtrlKey = std::pair<int, int>; // panel handle, control

// The dimmed state of every control of every loaded panel.
std::map<CtrlKey, int> DimmedStates() {
    std::map<CtrlKey, int> states;
    const H& hh = program::panelHandles;
    for (int panel :
         {hh.mainpanel, hh.parapanel, hh.ttpanel, hh.datapanel, hh.interfacepanel, hh.recpanel,
          hh.graphpanel, hh.calibpanel1, hh.calibpanel2, hh.calibpanel3, hh.gfpanel, hh.vecpanel,
          hh.scaleaxispanel, hh.monitorpanel, hh.passwordpanel}) {
        for (int control = 1; control <= 200; ++control) {
            int dimmed = 0;
            if (ui::GetCtrlAttribute(panel, control, ui::attr::Dimmed, &dimmed) == 0) {
                states[{panel, control}] = dimmed;
            }
        }
    }
    return states;
}

std::set<CtrlKey> DimmingList() {
    const H& hh = program::panelHandles;
    return {
        {hh.mainpanel, uir::MAINP::ButtonSend},
        {hh.mainpanel, uir::MAINP::ButtonGet},
        {hh.mainpanel, uir::MAINP::ButtonGo},
        {hh.mainpanel, uir::MAINP::SelectRAM},
        {hh.mainpanel, uir::MAINP::SelectEEPROM},
        {hh.mainpanel, uir::MAINP::SelectFILE},
        {hh.datapanel, uir::DATAP::ButtonProfile},
        {hh.interfacepanel, uir::INTERFACEP::ButtonTryToConnect},
        {hh.interfacepanel, uir::INTERFACEP::EditSelectBaudrate},
        {hh.recpanel, uir::RECP::EditSelectDataRec},
        {hh.recpanel, uir::RECP::ButtonStartRecord},
        {hh.recpanel, uir::RECP::ButtonStartTrigRec},
        {hh.recpanel, uir::RECP::ButtonSelRecFile},
        {hh.calibpanel1, uir::CALIBP1::ButtonStartCalib},
        {hh.calibpanel1, uir::CALIBP1::ButtonCalibToOtherSystem},
        {hh.calibpanel3, uir::CALIBP3::ButtonSendCalibData},
        {hh.monitorpanel, uir::MONITORP::ButtonStartMonitor},
        {hh.monitorpanel, uir::MONITORP::ButtonMonitorClose},
    };
}

TEST_F(PanelSwitch, DimmingTakesExactlyTheListAndGivesItBack) {
    const std::map<CtrlKey, int> before = DimmedStates();
    const std::set<CtrlKey> list = DimmingList();
    for (const CtrlKey& k : list) {
        ASSERT_EQ(before.at(k), 0) << "starts usable: " << k.first << "/" << k.second;
    }

    panels::SetButtonsDimmed(1);
    for (const auto& [key, state] : DimmedStates()) {
        EXPECT_EQ(state, list.count(key) ? 1 : before.at(key))
            << "dimmed: panel " << key.first << " control " << key.second;
    }

    panels::SetButtonsDimmed(0);
    EXPECT_EQ(DimmedStates(), before);
}

TEST_F(PanelSwitch, StopAndSwitchesStayUsableWhileDimmed) {
    Connect();
    panels::SetButtonsDimmed(1);
    // STOP ends the loop; the switch buttons still change the working panel.
    link::transfer.poll = 1;
    Click(h().mainpanel, uir::MAINP::ButtonStop);
    Click(h().mainpanel, uir::MAINP::ButtonTeachTable);
    Flush();
    EXPECT_EQ(link::transfer.poll, 0);
    EXPECT_TRUE(ui::IsPanelVisible(h().ttpanel));
    // A dimmed GO does not start anything.
    Click(h().mainpanel, uir::MAINP::ButtonGo);
    Flush();
    EXPECT_TRUE(sensor->Log().RequestOrders().isEmpty());
}

} // namespace
