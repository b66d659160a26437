// Right clicks on the controls of the main panel, the scope, the parameter panel and the
// teach table, through the real widgets: each brings its help text under its title, and
// nothing else happens. The big displays close on a right click instead.

#include "tests/programfixture.h"

namespace {

using namespace programtest;
using H = program::PanelHandles;

// One row of the table below: which control to right-click and what must then appear. The rows
// hold no live panel handles, since the table is set up before a test runs; the handle is looked
// up when the row is used.
struct HelpCase {
    // Names a field of the handle struct instead of holding its value. `h().*c.panel` reads the
    // handle at test time, and comparing it with `&H::parapanel` tells which panel a row belongs
    // to without needing a handle.
    int H::*panel;
    // Meaningful only together with panel: each lookup passes the panel handle and this number as
    // a pair.
    int control;
    // Kept for each row because the titles are not all alike: the gloss factor display expects
    // "Info", the other rows "INFO!".
    const char* title;
    // The compiler joins adjacent literals with nothing between them, so a blank at a line split
    // has to stand inside one of the two pieces. Leading blanks differ too: most texts start with
    // one, "See Manual." does not.
    const char* text;
};

// The texts as the operator reads them; \n is a line break, blanks at either end count.
const HelpCase helpCases[] = {
    {&H::mainpanel, uir::MAINP::ButtonConnect, "INFO!", " Switch to connection settings."},
    {&H::mainpanel, uir::MAINP::ButtonPara, "INFO!", " Switch to sensor parameters."},
    {&H::mainpanel, uir::MAINP::ButtonTeachTable, "INFO!", " Switch to vector teach table."},
    {&H::mainpanel, uir::MAINP::ButtonSend, "INFO!",
     " All the parameters of the PC-User-Interface are transferred to the sensor or to a "
     "selectable file. \n The target of the parameter transfer is determined by the select button "
     "(RAM, EEPROM, FILE). \n Shortcut Key: F9. "},
    {&H::mainpanel, uir::MAINP::ButtonGet, "INFO!",
     " Sensor or file parameters are transferred to the PC-User-Interface. \n The source of the "
     "parameter transfer is determined by the select button (RAM, EEPROM, FILE). \n Shortcut Key: "
     "F10. "},
    {&H::mainpanel, uir::MAINP::ButtonGo, "INFO!",
     " Starts data transfer (CH_REF, CH_DIR, CH_DIF, NORM, INT, V-No:) from sensor to PC. \n The "
     "data are shown in the displays, bars and in the graph.\n Shortcut Key: F11. "},
    {&H::mainpanel, uir::MAINP::ButtonStop, "INFO!",
     " Stops data transfer from sensor to PC.\n Shortcut Key: F12. "},
    {&H::mainpanel, uir::MAINP::SelectRAM, "INFO!",
     " Select the source respectively the target for the parameter transfer."},
    {&H::mainpanel, uir::MAINP::SelectEEPROM, "INFO!",
     " Select the source respectively the target for the parameter transfer."},
    {&H::mainpanel, uir::MAINP::SelectFILE, "INFO!",
     " Select the source respectively the target for the parameter transfer."},
    {&H::datapanel, uir::DATAP::ButtonProfile, "INFO!", " Get Profile, of whole piece. "},
    {&H::datapanel, uir::DATAP::SelectSource, "INFO!",
     " Select a signal to be displayed in the graph."},
    {&H::datapanel, uir::DATAP::DispNorm, "INFO!",
     " Displays the calculated norm value. \n Formula for calculation: NORM = "
     "(CH_DIR*1000)/(CH_DIR+CH_DIF)."},
    {&H::datapanel, uir::DATAP::DispINT, "INFO!",
     " Displays the intensity arriving at the receivers. \n Formula for calculation: INT = "
     "(CH_DIR+CH_DIF)/2."},
    {&H::datapanel, uir::DATAP::DispChRef, "INFO!",
     " Displays the current intensity of CH_REF, CH_DIR, CH_DIF. "},
    {&H::datapanel, uir::DATAP::DispChDir, "INFO!",
     " Displays the current intensity of CH_REF, CH_DIR, CH_DIF. "},
    {&H::datapanel, uir::DATAP::DispChDif, "INFO!",
     " Displays the current intensity of CH_REF, CH_DIR, CH_DIF. "},
    {&H::datapanel, uir::DATAP::BarChRef, "INFO!",
     " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
    {&H::datapanel, uir::DATAP::BarChDir, "INFO!",
     " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
    {&H::datapanel, uir::DATAP::BarChDif, "INFO!",
     " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
    {&H::datapanel, uir::DATAP::DispGF, "Info",
     " Displays the current gloss factor. \n Double click opens a big display. \n Close the big "
     "display with a right mouse click."},
    {&H::datapanel, uir::DATAP::DispVec, "INFO!",
     " Displays the currently detected vector number \n in accordance with the row in the TEACH "
     "TABLE. \n\n If no vector is detected, V-No: is 255."},
    {&H::datapanel, uir::DATAP::DispPP, "INFO!",
     " Displays the peak to peak value of the current profile."},
    {&H::datapanel, uir::DATAP::DispStatus, "INFO!", " Displays serial interface status messages."},
    {&H::datapanel, uir::DATAP::GraphRaw1, "INFO!", " Displays a signal selected with SOURCE."},
    {&H::datapanel, uir::DATAP::GraphNorm, "INFO!", " Displays a signal selected with SOURCE."},
    {&H::datapanel, uir::DATAP::GraphInt, "INFO!", " Displays a signal selected with SOURCE."},
    {&H::datapanel, uir::DATAP::GraphGF, "INFO!",
     " Displays the GLOSSY FACTOR. \n Left mouse double click on the Y-AXIS starts an auto zoom. "
     "\n Left mouse click scales the Y-AXIS fix."},
    {&H::datapanel, uir::DATAP::GraphProfile, "INFO!",
     " Displays the current profile of the last piece.\n Left mouse double click starts an auto "
     "zoom of X and Y Axis. \n Left mouse click scales the AXIS fix."},
    {&H::parapanel, uir::PARAP::SlidePower, "INFO!",
     " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full intensity."},
    {&H::parapanel, uir::PARAP::EditPmode, "INFO!",
     " Select the operating mode of automatic power correction at the transmitter unit. \n\n STAT: "
     "Transmitter power is constantly kept at the POWER-SLIDER value. \n\n DYN : Transmitter power "
     "is dynamically tuned in accordance with the amount of radiation that \n       is diffusely "
     "reflected from the target. Sensor should not exceed the dynamic range."},
    {&H::parapanel, uir::PARAP::EditAverage, "INFO!",
     " Select the number of scanning values (measurement values) \n over which the raw signal is "
     "averaged."},
    {&H::parapanel, uir::PARAP::Evalmode, "INFO!", "See Manual."},
    {&H::parapanel, uir::PARAP::ExternTeach, "INFO!", "See Manual."},
    {&H::parapanel, uir::PARAP::EditHold, "INFO!",
     " Select the minimum pulse length \n when a digital output changes."},
    {&H::parapanel, uir::PARAP::EditIntlim, "INFO!",
     " Select an intensity limit. \n Evaluation is stopped, if the current intensity INT falls "
     "below this limit. \n ERROR STATE is output (V-No: = 255)."},
    {&H::parapanel, uir::PARAP::EditMaxNo, "INFO!",
     " Select the number of vectors in the TEACH TABLE to be checked (beginning from row 0). \n "
     "Aktive rows are labelled green, inaktive are labelled red. \n If OUTMODE = BINARY the "
     "maximum number of vectors to be checked is 31. \n If OUTMODE = DIRECT HI or DIRECT LO the "
     "maximum number of vectors is 5."},
    {&H::parapanel, uir::PARAP::EditDigitalOutmode, "INFO!",
     " Select how to control the 5 digital outputs. \n\n BINARY   : If a vector (row 0-30 in the "
     "TEACH TABLE) is detected, \n            this vector is displayed in V-No: and is set binary "
     "to the digital outputs (OUT0-OUT4). \n\n DIRECT LO: The maximum number of vectors to be "
     "taught is 5. \n            If a vector (row 0-4 in the TEACH TABLE) is detected, \n          "
     "  the special digital output is set to LO, all others are HI. \n\n DIRECT HI: The maximum "
     "number of vectors to be taught is 5. \n            If a vector (row 0-4 in the TEACH TABLE) "
     "is detected, \n            the special digital output is set to HI, all others are LO. \n\n "
     "If no vector is detected, V-No: is 255."},
    {&H::parapanel, uir::PARAP::EditTrigger, "INFO!",
     " Select the trigger mode for the sensor. \n\n CONT: Continuous evaluation (no trigger event "
     "required). \n\n SELF: Self Trigger, when CH_DIR goes higher than ST TRSH -->internal "
     "trigger. \n       Average will be calculated dynamically, dependent on the high time of "
     "internal trigger. \n       Evaluation will be done when internal trigger goes low. \n       "
     "The detected row (vector) will be hold at the output. \n\n EXT1: Evaluation will be done "
     "during external trigger (IN0) is high. \n       When external trigger goes low, the last "
     "detected row (vector) will be hold at the output. \n\n EXT2: Evaluation will be done during "
     "external trigger (IN0) is high. \n       When exernal trigger goes low, fail condition is "
     "output. \n\n EXT3: Average will be calculated dynamically, dependent on the high time of the "
     "external trigger (IN0). \n       Evaluation will be done when external trigger (IN0) goes "
     "low. \n       The detected row (vector) will be hold at the output. \n\n EXT4: Transmitter "
     "is aktiv when trigger (IN0) is high. \n\n LED TRIG is green when the sensor is triggered."},
    {&H::parapanel, uir::PARAP::AnaOutBeg, "INFO!",
     " Select how to control the analog outputs. \n Current output goes from 4mA to 20mA in the "
     "selected range. \n Voltage output goes from 0V to 10V in the selected range."},
    {&H::parapanel, uir::PARAP::AnaOutEnd, "INFO!",
     " Select how to control the analog outputs. \n Current output goes from 4mA to 20mA in the "
     "selected range. \n Voltage output goes from 0V to 10V in the selected range."},
    {&H::parapanel, uir::PARAP::EditBias, "INFO!",
     "Bias for gloss factor. \nSensor is calibrated with factory settings furthermore the sensor "
     "\ncan be calibrated to another system by the operator (See Manual). \n\nOFF: GF = GF without "
     "bias. \nOCAL: GF = GF value with bias to an other system. \nFCAL: GF = GF value with bias to "
     "factory settings."},
    {&H::parapanel, uir::PARAP::EditStTrsh, "INFO!",
     " The sensor will be triggered internally, when CH_DIR \n goes higher than self trigger "
     "treshold (ST TRSH) \n and TRIGGER=SELF is selected."},
    {&H::parapanel, uir::PARAP::ProfileBeg, "INFO!",
     " Select the profile range in [%], when \n TRIGGER=SELF or TRIGGER=EXT3. \n Push PROFILE to "
     "show the result."},
    {&H::parapanel, uir::PARAP::ProfileEnd, "INFO!",
     " Select the profile range in [%], when \n TRIGGER=SELF or TRIGGER=EXT3. \n Push PROFILE to "
     "show the result."},
    {&H::ttpanel, uir::TTP::ButtonTeachDataTo, "INFO!",
     " Current measured values are assigned to the \n TEACH TABLE row selected in the No.: "
     "function field."},
    {&H::ttpanel, uir::TTP::ButtonResetTable, "INFO!",
     " Reset the TEACH TABLE. \n All cells are set to 1."},
    {&H::ttpanel, uir::TTP::EditNo, "INFO!",
     " Select the current number of a row in the TEACH TABLE for TEACH DATA TO."},
    {&H::ttpanel, uir::TTP::RadioInc, "INFO!", " Auto increment of Edit Field No.:"},
};

// The three tests approach the rule from different sides: the first checks the wording row by row,
// the second that the buttons' normal action stays away, the third the windows where a right click
// has another meaning. Only the first needs Reveal, because its table reaches controls on panels
// that are not on show at the start.
class HelpTexts : public ProgramTest {
protected:
    // Puts the control's panel on show in the left slot when it lives there, and the
    // control itself on show and usable (some are hidden or dimmed until a mode needs them).
    void Reveal(const HelpCase& c) {
        // Compares the member pointers, not the handles. Rows of the main panel and the scope
        // match neither branch and leave the left slot as it is.
        if (c.panel == &H::parapanel) {
            panels::ShowChildPanel(panels::PANEL_PARAMETERS);
        } else if (c.panel == &H::ttpanel) {
            // Runs again for each teach-table row, even when the table is already on show, so the
            // rows can be reordered or mixed without breaking a later one.
            panels::ShowChildPanel(panels::PANEL_TEACHTABLE);
        }
        // Neither attribute is put back afterwards. A revealed control stays visible and usable
        // for the rest of the loop, so a row must not count on a control being hidden or dimmed.
        ui::SetCtrlAttribute(h().*c.panel, c.control, ui::attr::Visible, 1);
        // A dimmed control takes no clicks at all (BIAS is dimmed in NORM/INT evaluation).
        ui::SetCtrlAttribute(h().*c.panel, c.control, ui::attr::Dimmed, 0);
    }
};

// All rows run in one test on the same running program, so what one row leaves behind is what the
// next one meets. That is why each row prepares its own control before the click.
TEST_F(HelpTexts, RightClickShowsTheControlsTextUnderItsTitle) {
    for (const HelpCase& c : helpCases) {
        // The number alone does not say which panel is meant, so the text is added to identify the
        // failing row. The trace ends with each pass of the loop.
        SCOPED_TRACE(testing::Message() << "control " << c.control << ": " << c.text);
        // Has to come before the click: a control that is hidden or dimmed would not get it, and
        // the row would fail for a reason unrelated to its text.
        Reveal(c);
        // The text goes before the title here, the reverse of their order in HelpCase. Both are
        // plain character pointers, so swapping them would still compile.
        RightClickShowsHelp(popups, h().*c.panel, c.control, c.text, c.title);
    }
}

// Sets up a state that a left click on these buttons would alter, right-clicks them, and compares
// the state afterwards. No sensor is connected, as no exchange takes place.
TEST_F(HelpTexts, HelpChangesNothing) {
    // A starting panel that neither of the two switch buttons leads to, so a switch made by
    // mistake would show in the visibility checks below.
    panels::ShowChildPanel(panels::PANEL_PARAMETERS);
    // A right click on the panel switch, STOP and GO only explains them.
    link::transfer.poll = 1;
    // Each button has its own check below: the teach table button could show ttpanel, STOP could
    // clear poll, and the connect button could show interfacepanel. A button added here needs a
    // matching check and a higher popup count.
    for (int control :
         {uir::MAINP::ButtonTeachTable, uir::MAINP::ButtonStop, uir::MAINP::ButtonConnect}) {
        // The button argument makes the difference: the same call without it is how the other
        // tests press a button.
        Click(h().mainpanel, control, Qt::RightButton);
    }
    // Lets pending callbacks run first. Without it an action still waiting would go unnoticed, and
    // the checks for no change would pass too early.
    Flush();
    // One popup for each of the three clicks. This also proves that the clicks arrived; otherwise
    // the checks below would hold simply because nothing was pressed.
    EXPECT_EQ(popups.shown().size(), 3);
    // No live loop runs here; poll is only a flag set by hand. STOP's normal action would have
    // left it at 0.
    EXPECT_EQ(link::transfer.poll, 1);
    EXPECT_TRUE(ui::IsPanelVisible(h().parapanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().ttpanel));
    EXPECT_FALSE(ui::IsPanelVisible(h().interfacepanel));
}

// The big displays open with a double click on the small ones and close with a right
// click on the display or the window, or the window's close box; they explain nothing.
TEST_F(HelpTexts, BigDisplaysOpenAndCloseWithoutHelp) {
    // The small display is always on datapanel, so only the big one needs a panel of its own in
    // the row.
    const struct {
        int small;
        int H::*bigPanel;
        int big;
    } cases[] = {
        {uir::DATAP::DispGF, &H::gfpanel, uir::GFPANEL::DispGFBig},
        {uir::DATAP::DispVec, &H::vecpanel, uir::VECPANEL::DispVecBig},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.small);
        // The same handle serves for all three rounds below, so closing must only hide the panel:
        // it is displayed again through this handle after each of the first two closes.
        const int big = h().*c.bigPanel;
        // The display may be hidden in the current mode, and a hidden one could not take the
        // double click.
        ui::SetCtrlAttribute(h().datapanel, c.small, ui::attr::Visible, 1);
        QWidget* small = Field(h().datapanel, c.small);
        QTest::mouseDClick(small, Qt::LeftButton, {}, small->rect().center());
        Flush();
        // Stops the test if the window did not open. The checks that follow expect it to be hidden
        // and would all pass on a window that was never shown.
        ASSERT_TRUE(ui::IsPanelVisible(big));

        // First way to close: a right click on the display inside the window.
        Click(big, c.big, Qt::RightButton);
        Flush();
        EXPECT_FALSE(ui::IsPanelVisible(big));

        // Opened directly this time, since the double click has already been proved. Each way of
        // closing must start from a visible window to show anything.
        ui::DisplayPanel(big);
        // Second way: the click is sent to the window's own widget instead of the display, at a
        // point just inside its top left corner.
        QTest::mouseClick(ui::PanelWidget(big), Qt::RightButton, {}, QPoint(3, 3));
        Flush();
        EXPECT_FALSE(ui::IsPanelVisible(big));

        ui::DisplayPanel(big);
        // Third way: close() sends the widget a close event, as the close box does, without
        // needing the window frame that the desktop draws.
        ui::PanelWidget(big)->close();
        Flush();
        EXPECT_FALSE(ui::IsPanelVisible(big));
    }
    // Checked once after the loop, so it covers both windows and the four right clicks made on
    // them, two for each.
    EXPECT_TRUE(popups.shown().isEmpty());
}

} // namespace
