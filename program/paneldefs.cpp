/*
 * Lists, panel by panel, the control numbers the program uses, each with its name and its kind of
 * control, and hands these lists to the user-interface layer in one call. Each list draws its
 * numbers from the panel's namespace in paneldefs.h and covers every constant there except
 * Resource, which goes along as the number of the panel itself. Control numbers count only within
 * their panel, so the same number returns in other lists. The lists are constants with static
 * storage and outlive the call that registers them.
 */
#include "paneldefs.h"

#include "ui/userint.h"

namespace uir {

namespace {
using ui::CtrlKind;

// The compiler checks the constant in a row but not the string beside it, so a rename has to
// change both. The three memory choices are separate toggles, each with its own number; nothing in
// this list makes them exclude one another.
constexpr ui::ControlContract kMAINP[] = {
    {MAINP::ButtonConnect, "ButtonConnect", CtrlKind::Command},
    {MAINP::ButtonPara, "ButtonPara", CtrlKind::Command},
    {MAINP::ButtonTeachTable, "ButtonTeachTable", CtrlKind::Command},
    {MAINP::ButtonCalibrate, "ButtonCalibrate", CtrlKind::Command},
    {MAINP::ButtonRecorder, "ButtonRecorder", CtrlKind::Command},
    {MAINP::ButtonMonitor, "ButtonMonitor", CtrlKind::Command},
    {MAINP::ButtonSend, "ButtonSend", CtrlKind::Command},
    {MAINP::ButtonGet, "ButtonGet", CtrlKind::Command},
    {MAINP::ButtonGo, "ButtonGo", CtrlKind::Command},
    {MAINP::ButtonStop, "ButtonStop", CtrlKind::Command},
    {MAINP::SelectRAM, "SelectRAM", CtrlKind::Toggle},
    {MAINP::SelectEEPROM, "SelectEEPROM", CtrlKind::Toggle},
    {MAINP::SelectFILE, "SelectFILE", CtrlKind::Toggle},
    {MAINP::Banner, "Banner", CtrlKind::Decoration},
    {MAINP::Logo, "Logo", CtrlKind::Picture},
    {MAINP::DispLastTransfer, "DispLastTransfer", CtrlKind::TextMessage},
};
// Rings and numeric fields are mixed under the same Edit prefix: EditAverage is Numeric, while
// EditPmode and EditBias are Ring. Take the kind from the row and not from the name before
// deciding how to read or set a control.
constexpr ui::ControlContract kPARAP[] = {
    {PARAP::SlidePower, "SlidePower", CtrlKind::Slide},
    {PARAP::EditPmode, "EditPmode", CtrlKind::Ring},
    {PARAP::EditAverage, "EditAverage", CtrlKind::Numeric},
    {PARAP::Evalmode, "Evalmode", CtrlKind::Ring},
    {PARAP::EditHold, "EditHold", CtrlKind::Numeric},
    {PARAP::EditIntlim, "EditIntlim", CtrlKind::Numeric},
    {PARAP::EditMaxNo, "EditMaxNo", CtrlKind::Numeric},
    {PARAP::EditDigitalOutmode, "EditDigitalOutmode", CtrlKind::Ring},
    {PARAP::EditTrigger, "EditTrigger", CtrlKind::Ring},
    {PARAP::ExternTeach, "ExternTeach", CtrlKind::Ring},
    {PARAP::AnaOutBeg, "AnaOutBeg", CtrlKind::Numeric},
    {PARAP::AnaOutEnd, "AnaOutEnd", CtrlKind::Numeric},
    {PARAP::EditBias, "EditBias", CtrlKind::Ring},
    {PARAP::EditStTrsh, "EditStTrsh", CtrlKind::Numeric},
    {PARAP::ProfileBeg, "ProfileBeg", CtrlKind::Numeric},
    {PARAP::ProfileEnd, "ProfileEnd", CtrlKind::Numeric},
};
// RadioInc is entered as a CheckBox in spite of its name, so it stands alone and is not one button
// of a group.
constexpr ui::ControlContract kTTP[] = {
    {TTP::TeachTable, "TeachTable", CtrlKind::Table},
    {TTP::EditNo, "EditNo", CtrlKind::Numeric},
    {TTP::RadioInc, "RadioInc", CtrlKind::CheckBox},
    {TTP::ButtonTeachDataTo, "ButtonTeachDataTo", CtrlKind::Command},
    {TTP::ButtonResetTable, "ButtonResetTable", CtrlKind::Command},
};
// The numbers do not run on to the end: DispValueState is 31 yet stands before ButtonChartPng,
// which is 25, and 24 is not used. A row's position therefore does not give its number. The three
// bars do keep a fixed distance of 3 from their number displays, as in DispChDir 2 and BarChDir 5.
// The charts here are StripChart controls, unlike the Graph controls of kGRAPHP.
constexpr ui::ControlContract kDATAP[] = {
    {DATAP::DispChRef, "DispChRef", CtrlKind::NumDisplay},
    {DATAP::DispChDir, "DispChDir", CtrlKind::NumDisplay},
    {DATAP::DispChDif, "DispChDif", CtrlKind::NumDisplay},
    {DATAP::BarChRef, "BarChRef", CtrlKind::Bar},
    {DATAP::BarChDir, "BarChDir", CtrlKind::Bar},
    {DATAP::BarChDif, "BarChDif", CtrlKind::Bar},
    {DATAP::DispNorm, "DispNorm", CtrlKind::NumDisplay},
    {DATAP::DispINT, "DispINT", CtrlKind::NumDisplay},
    {DATAP::DispGF, "DispGF", CtrlKind::NumDisplay},
    {DATAP::DispVec, "DispVec", CtrlKind::NumDisplay},
    {DATAP::DispPP, "DispPP", CtrlKind::NumDisplay},
    {DATAP::DispTemp, "DispTemp", CtrlKind::NumDisplay},
    {DATAP::LedTrig, "LedTrig", CtrlKind::Led},
    {DATAP::DispStatus, "DispStatus", CtrlKind::TextDisplay},
    {DATAP::SelectSource, "SelectSource", CtrlKind::Ring},
    {DATAP::GraphNorm, "GraphNorm", CtrlKind::StripChart},
    {DATAP::GraphInt, "GraphInt", CtrlKind::StripChart},
    {DATAP::GraphGF, "GraphGF", CtrlKind::StripChart},
    {DATAP::GraphRaw1, "GraphRaw1", CtrlKind::StripChart},
    {DATAP::GraphProfile, "GraphProfile", CtrlKind::StripChart},
    {DATAP::ButtonProfile, "ButtonProfile", CtrlKind::Command},
    {DATAP::DispComPort, "DispComPort", CtrlKind::NumDisplay},
    {DATAP::DispIpAddress, "DispIpAddress", CtrlKind::TextDisplay},
    {DATAP::DispValueState, "DispValueState", CtrlKind::TextDisplay},
    {DATAP::ButtonChartPng, "ButtonChartPng", CtrlKind::Command},
    {DATAP::ButtonChartCsv, "ButtonChartCsv", CtrlKind::Command},
};
// The numbers begin at 3 and skip 8, so position and number differ: DispInterfaceStatus is the
// sixth row but control 9. StringPortNumber is a String and not a Numeric control, so its text
// needs converting before it can serve as a number.
constexpr ui::ControlContract kINTERFACEP[] = {
    {INTERFACEP::EditCommunicationProtocol, "EditCommunicationProtocol", CtrlKind::Ring},
    {INTERFACEP::EditSelectComPort, "EditSelectComPort", CtrlKind::Ring},
    {INTERFACEP::EditSelectBaudrate, "EditSelectBaudrate", CtrlKind::Ring},
    {INTERFACEP::StringIpAdress, "StringIpAdress", CtrlKind::String},
    {INTERFACEP::StringPortNumber, "StringPortNumber", CtrlKind::String},
    {INTERFACEP::DispInterfaceStatus, "DispInterfaceStatus", CtrlKind::TextDisplay},
    {INTERFACEP::ButtonAccept, "ButtonAccept", CtrlKind::Command},
    {INTERFACEP::ButtonChangeBaudrate, "ButtonChangeBaudrate", CtrlKind::Command},
    {INTERFACEP::EditID, "EditID", CtrlKind::String},
    {INTERFACEP::ButtonTryToConnect, "ButtonTryToConnect", CtrlKind::Command},
    {INTERFACEP::DispLinkCounters, "DispLinkCounters", CtrlKind::TextBox},
    {INTERFACEP::ButtonCopyReport, "ButtonCopyReport", CtrlKind::Command},
    {INTERFACEP::CheckReconnect, "CheckReconnect", CtrlKind::CheckBox},
};
// DispRecordTimeFrame is entered as Decoration, so it is not a fifth number display beside days,
// hours, minutes and seconds. DispID is 20 here, 2 in the two big displays and 13 in the monitor.
// These are plain ints, and the compiler accepts one from the wrong namespace, so take the
// constant from the panel being addressed.
constexpr ui::ControlContract kRECP[] = {
    {RECP::EditSelectDataRec, "EditSelectDataRec", CtrlKind::Ring},
    {RECP::EditInterval, "EditInterval", CtrlKind::Numeric},
    {RECP::EditRecVal, "EditRecVal", CtrlKind::Numeric},
    {RECP::DispRecordTimeDays, "DispRecordTimeDays", CtrlKind::NumDisplay},
    {RECP::DispRecordTimeHours, "DispRecordTimeHours", CtrlKind::NumDisplay},
    {RECP::DispRecordTimeMinutes, "DispRecordTimeMinutes", CtrlKind::NumDisplay},
    {RECP::DispRecordTimeSeconds, "DispRecordTimeSeconds", CtrlKind::NumDisplay},
    {RECP::DispRecordTimeFrame, "DispRecordTimeFrame", CtrlKind::Decoration},
    {RECP::DispRecordedValues, "DispRecordedValues", CtrlKind::NumDisplay},
    {RECP::DispRemaining, "DispRemaining", CtrlKind::NumDisplay},
    {RECP::DispFrameCount, "DispFrameCount", CtrlKind::NumDisplay},
    {RECP::ButtonStartRecord, "ButtonStartRecord", CtrlKind::Command},
    {RECP::ButtonStopRecord, "ButtonStopRecord", CtrlKind::Command},
    {RECP::ButtonStartTrigRec, "ButtonStartTrigRec", CtrlKind::Command},
    {RECP::ButtonStopTrigRec, "ButtonStopTrigRec", CtrlKind::Command},
    {RECP::ButtonManualRecord, "ButtonManualRecord", CtrlKind::Command},
    {RECP::ButtonSelRecFile, "ButtonSelRecFile", CtrlKind::Command},
    {RECP::DispRecFile, "DispRecFile", CtrlKind::TextBox},
    {RECP::ButtonShowGraph, "ButtonShowGraph", CtrlKind::Command},
    {RECP::DispID, "DispID", CtrlKind::TextDisplay},
};
// For the first seven signals the number display lies 7 above its graph: PanelGraphChRef 2 and
// DispGpChRef 9, up to PanelGraphTemp 8 and DispGpTemp 15. PanelGraphPp and DispGpPp break this
// with 17 and 18; 17 + 7 would give 24, which is no control in this list. Code that steps through
// the signals by arithmetic has to treat that pair apart.
constexpr ui::ControlContract kGRAPHP[] = {
    {GRAPHP::EditSignal, "EditSignal", CtrlKind::Ring},
    {GRAPHP::PanelGraphChRef, "PanelGraphChRef", CtrlKind::Graph},
    {GRAPHP::PanelGraphChDir, "PanelGraphChDir", CtrlKind::Graph},
    {GRAPHP::PanelGraphChDif, "PanelGraphChDif", CtrlKind::Graph},
    {GRAPHP::PanelGraphNorm, "PanelGraphNorm", CtrlKind::Graph},
    {GRAPHP::PanelGraphInt, "PanelGraphInt", CtrlKind::Graph},
    {GRAPHP::PanelGraphGf, "PanelGraphGf", CtrlKind::Graph},
    {GRAPHP::PanelGraphTemp, "PanelGraphTemp", CtrlKind::Graph},
    {GRAPHP::DispGpChRef, "DispGpChRef", CtrlKind::NumDisplay},
    {GRAPHP::DispGpChDir, "DispGpChDir", CtrlKind::NumDisplay},
    {GRAPHP::DispGpChDif, "DispGpChDif", CtrlKind::NumDisplay},
    {GRAPHP::DispGpNorm, "DispGpNorm", CtrlKind::NumDisplay},
    {GRAPHP::DispGpInt, "DispGpInt", CtrlKind::NumDisplay},
    {GRAPHP::DispGpGf, "DispGpGf", CtrlKind::NumDisplay},
    {GRAPHP::DispGpTemp, "DispGpTemp", CtrlKind::NumDisplay},
    {GRAPHP::ButtonGpClose, "ButtonGpClose", CtrlKind::Command},
    {GRAPHP::PanelGraphPp, "PanelGraphPp", CtrlKind::Graph},
    {GRAPHP::DispGpPp, "DispGpPp", CtrlKind::NumDisplay},
    {GRAPHP::ButtonGpPng, "ButtonGpPng", CtrlKind::Command},
    {GRAPHP::ButtonGpCsv, "ButtonGpCsv", CtrlKind::Command},
};
// EditRefValue is Numeric, but EditRefTile and EditRefDue are String; whatever form their text
// must have is not expressed in this list. Resource and ButtonStartCalib are both 1 in this
// namespace, which is no clash, because panel numbers and control numbers are separate series.
constexpr ui::ControlContract kCALIBP1[] = {
    {CALIBP1::ButtonStartCalib, "ButtonStartCalib", CtrlKind::Command},
    {CALIBP1::SlideRefPower, "SlideRefPower", CtrlKind::Slide},
    {CALIBP1::ButtonCalibToOtherSystem, "ButtonCalibToOtherSystem", CtrlKind::Command},
    {CALIBP1::DispCalibProgress, "DispCalibProgress", CtrlKind::TextBox},
    {CALIBP1::EditRefValue, "EditRefValue", CtrlKind::Numeric},
    {CALIBP1::EditRefTile, "EditRefTile", CtrlKind::String},
    {CALIBP1::EditRefDue, "EditRefDue", CtrlKind::String},
    {CALIBP1::ButtonCalibHistory, "ButtonCalibHistory", CtrlKind::Command},
};
// The whole grid is one Table control and takes one row here. Its cells have no numbers of their
// own, and the list says nothing about how many rows or columns the grid has.
constexpr ui::ControlContract kCALIBP2[] = {
    {CALIBP2::DispGfRaw, "DispGfRaw", CtrlKind::NumDisplay},
    {CALIBP2::GridMeasuredValues, "GridMeasuredValues", CtrlKind::Table},
    {CALIBP2::ButtonAssignCal2, "ButtonAssignCal2", CtrlKind::Command},
    {CALIBP2::ButtonResetCalibTable, "ButtonResetCalibTable", CtrlKind::Command},
    {CALIBP2::ButtonCalcCalibData, "ButtonCalcCalibData", CtrlKind::Command},
    {CALIBP2::ButtonGetFileFromDisk, "ButtonGetFileFromDisk", CtrlKind::Command},
    {CALIBP2::ButtonSaveFileToDisk, "ButtonSaveFileToDisk", CtrlKind::Command},
};
// Six rows, but the highest number is 31. The number of a new control therefore cannot be worked
// out from the length of the list; it has to be the one the panel file gives it.
constexpr ui::ControlContract kCALIBP3[] = {
    {CALIBP3::GraphCalibBuf, "GraphCalibBuf", CtrlKind::Graph},
    {CALIBP3::ButtonSendCalibData, "ButtonSendCalibData", CtrlKind::Command},
    {CALIBP3::DispTransferProgress, "DispTransferProgress", CtrlKind::TextDisplay},
    {CALIBP3::ButtonCalibPng, "ButtonCalibPng", CtrlKind::Command},
    {CALIBP3::ButtonCalibCsv, "ButtonCalibCsv", CtrlKind::Command},
    {CALIBP3::DispComparisonNotice, "DispComparisonNotice", CtrlKind::TextMessage},
};
// This panel and the one of kVECPANEL use the same numbers, 1 to 3, for controls of the same
// kinds. Only the panel tells them apart: a number used with the wrong one of the two still names
// an existing control.
constexpr ui::ControlContract kGFPANEL[] = {
    {GFPANEL::DispGFBig, "DispGFBig", CtrlKind::NumDisplay},
    {GFPANEL::DispID, "DispID", CtrlKind::TextDisplay},
    {GFPANEL::DispGFBigCaption, "DispGFBigCaption", CtrlKind::TextMessage},
};
// Matches kGFPANEL row for row in numbers and kinds, but under its own namespace, so a change to
// one panel does not carry over to the other.
constexpr ui::ControlContract kVECPANEL[] = {
    {VECPANEL::DispVecBig, "DispVecBig", CtrlKind::NumDisplay},
    {VECPANEL::DispID, "DispID", CtrlKind::TextDisplay},
    {VECPANEL::DispVecBigCaption, "DispVecBigCaption", CtrlKind::TextMessage},
};
// Y comes before X, and the maximum before the minimum: ScaleYMax 1, ScaleYMin 2, ScaleXMax 3,
// ScaleXMin 4. All four are Numeric, so a mix-up of axis or end shows neither in the kind nor at
// compile time.
constexpr ui::ControlContract kSCALEAXISP[] = {
    {SCALEAXISP::ScaleYMax, "ScaleYMax", CtrlKind::Numeric},
    {SCALEAXISP::ScaleYMin, "ScaleYMin", CtrlKind::Numeric},
    {SCALEAXISP::ScaleXMax, "ScaleXMax", CtrlKind::Numeric},
    {SCALEAXISP::ScaleXMin, "ScaleXMin", CtrlKind::Numeric},
    {SCALEAXISP::ButtonScaleReset, "ButtonScaleReset", CtrlKind::Command},
    {SCALEAXISP::ButtonCloseScaleAxis, "ButtonCloseScaleAxis", CtrlKind::Command},
};
// The numbers come in blocks with gaps between them: 1 to 15, 31 to 33, 40 to 42, 60 to 63, 65,
// and 67 to 74, so a loop must not run over the whole range. Only the check boxes are laid out for
// arithmetic: rule 3 is 67 + 3 - 1 = 69, which is CheckRule3. The assertion in the header fixes
// the distance from first to last; the order in between is kept by hand, and each box still needs
// its own row here.
constexpr ui::ControlContract kMONITORP[] = {
    {MONITORP::EditTrendValues, "EditTrendValues", CtrlKind::Numeric},
    {MONITORP::GraphMonitor, "GraphMonitor", CtrlKind::StripChart},
    {MONITORP::DispMonitorGf, "DispMonitorGf", CtrlKind::NumDisplay},
    {MONITORP::DispMonitorPP, "DispMonitorPP", CtrlKind::NumDisplay},
    {MONITORP::DispGfTrend, "DispGfTrend", CtrlKind::NumDisplay},
    {MONITORP::DispStdDev, "DispStdDev", CtrlKind::NumDisplay},
    {MONITORP::DispBad, "DispBad", CtrlKind::NumDisplay},
    {MONITORP::ButtonStartMonitor, "ButtonStartMonitor", CtrlKind::Command},
    {MONITORP::ButtonStopMonitor, "ButtonStopMonitor", CtrlKind::Command},
    {MONITORP::ButtonMonitorReset, "ButtonMonitorReset", CtrlKind::Command},
    {MONITORP::ButtonMonitorGfBig, "ButtonMonitorGfBig", CtrlKind::Command},
    {MONITORP::ButtonMonitorVecBig, "ButtonMonitorVecBig", CtrlKind::Command},
    {MONITORP::DispID, "DispID", CtrlKind::TextDisplay},
    {MONITORP::ButtonMonitorClose, "ButtonMonitorClose", CtrlKind::Command},
    {MONITORP::MonitorLegend, "MonitorLegend", CtrlKind::TextMessage},
    {MONITORP::MonitorParts, "MonitorParts", CtrlKind::TextMessage},
    {MONITORP::MonitorState, "MonitorState", CtrlKind::TextDisplay},
    {MONITORP::DispMonitorStatus, "DispMonitorStatus", CtrlKind::TextDisplay},
    {MONITORP::ButtonMonitorPng, "ButtonMonitorPng", CtrlKind::Command},
    {MONITORP::ButtonMonitorCsv, "ButtonMonitorCsv", CtrlKind::Command},
    {MONITORP::ButtonMonitorReport, "ButtonMonitorReport", CtrlKind::Command},
    {MONITORP::DispCp, "DispCp", CtrlKind::NumDisplay},
    {MONITORP::DispCpk, "DispCpk", CtrlKind::NumDisplay},
    {MONITORP::ButtonSetLimits, "ButtonSetLimits", CtrlKind::Command},
    {MONITORP::MonitorLimits, "MonitorLimits", CtrlKind::TextMessage},
    {MONITORP::MonitorAlarm, "MonitorAlarm", CtrlKind::TextMessage},
    {MONITORP::CheckRule1, "CheckRule1", CtrlKind::CheckBox},
    {MONITORP::CheckRule2, "CheckRule2", CtrlKind::CheckBox},
    {MONITORP::CheckRule3, "CheckRule3", CtrlKind::CheckBox},
    {MONITORP::CheckRule4, "CheckRule4", CtrlKind::CheckBox},
    {MONITORP::CheckRule5, "CheckRule5", CtrlKind::CheckBox},
    {MONITORP::CheckRule6, "CheckRule6", CtrlKind::CheckBox},
    {MONITORP::CheckRule7, "CheckRule7", CtrlKind::CheckBox},
    {MONITORP::CheckRule8, "CheckRule8", CtrlKind::CheckBox},
};
// The only row has control number 3 and not 1, one more case where the number cannot be read off
// the position.
constexpr ui::ControlContract kPASSWORDP[] = {
    {PASSWORDP::StringEnterPW, "StringEnterPW", CtrlKind::String},
};
// The record is a TextBox and the note a TextDisplay, two different kinds although both names
// begin with Disp. The panel's Resource, 16, is the highest in use; the panels together take up 1
// to 16 without a gap.
constexpr ui::ControlContract kCALIBHISTP[] = {
    {CALIBHISTP::EditHistoryRecord, "EditHistoryRecord", CtrlKind::Ring},
    {CALIBHISTP::DispHistoryRecord, "DispHistoryRecord", CtrlKind::TextBox},
    {CALIBHISTP::DispHistoryNote, "DispHistoryNote", CtrlKind::TextDisplay},
    {CALIBHISTP::ButtonSaveCertificate, "ButtonSaveCertificate", CtrlKind::Command},
    {CALIBHISTP::ButtonCloseHistory, "ButtonCloseHistory", CtrlKind::Command},
};
} // namespace

// Pairs each list with the Resource of its own namespace. The two arguments must come from the
// same panel: MAINP::Resource with kPARAP would compile just as well, and panel 8 would then be
// held to the controls of panel 10. A new panel needs a line here as well as its list, or it has
// no contract to be checked against. The call has to come before the first panel is loaded, since
// the check at loading relies on what is registered here. The lines follow the order of the lists
// above, not the panel numbers.
void RegisterPanelContracts() {
    ui::RegisterPanelContract(MAINP::Resource, kMAINP);
    ui::RegisterPanelContract(PARAP::Resource, kPARAP);
    ui::RegisterPanelContract(TTP::Resource, kTTP);
    ui::RegisterPanelContract(DATAP::Resource, kDATAP);
    ui::RegisterPanelContract(INTERFACEP::Resource, kINTERFACEP);
    ui::RegisterPanelContract(RECP::Resource, kRECP);
    ui::RegisterPanelContract(GRAPHP::Resource, kGRAPHP);
    ui::RegisterPanelContract(CALIBP1::Resource, kCALIBP1);
    ui::RegisterPanelContract(CALIBP2::Resource, kCALIBP2);
    ui::RegisterPanelContract(CALIBP3::Resource, kCALIBP3);
    ui::RegisterPanelContract(GFPANEL::Resource, kGFPANEL);
    ui::RegisterPanelContract(VECPANEL::Resource, kVECPANEL);
    ui::RegisterPanelContract(SCALEAXISP::Resource, kSCALEAXISP);
    ui::RegisterPanelContract(MONITORP::Resource, kMONITORP);
    ui::RegisterPanelContract(PASSWORDP::Resource, kPASSWORDP);
    ui::RegisterPanelContract(CALIBHISTP::Resource, kCALIBHISTP);
}

} // namespace uir
