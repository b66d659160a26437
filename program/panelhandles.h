#pragma once

namespace program {

// One handle per panel of the panel file, filled as the panels load at start.
struct PanelHandles {
    int mainpanel = 0;
    int parapanel = 0;
    int ttpanel = 0;
    int datapanel = 0;
    int interfacepanel = 0;
    int recpanel = 0;
    int graphpanel = 0;
    int calibpanel1 = 0;
    int calibpanel2 = 0;
    int calibpanel3 = 0;
    int gfpanel = 0;
    int vecpanel = 0;
    int scaleaxispanel = 0;
    int monitorpanel = 0;
    int passwordpanel = 0;
    int calibhistorypanel = 0; // the calibration history's records and certificates
};

extern PanelHandles panelHandles;

void ResetPanelHandles();

} // namespace program
