#pragma once

// Panels and control numbers of the panel file "PelkoV47.uir". The numbers here and in
// the file must agree; the program checks every one of them when it loads a panel
// (contracts in paneldefs.cpp) and refuses to start when one is missing.

namespace uir {

// main window: panel switch, transfer buttons, memory choice, header (held in
// program::panelHandles.mainpanel)
namespace MAINP {
constexpr int Resource = 8;
constexpr int ButtonConnect = 1;
constexpr int ButtonPara = 2;
constexpr int ButtonTeachTable = 3;
constexpr int ButtonCalibrate = 4;
constexpr int ButtonRecorder = 5;
constexpr int ButtonMonitor = 6;
constexpr int ButtonSend = 7;
constexpr int ButtonGet = 8;
constexpr int ButtonGo = 9;
constexpr int ButtonStop = 10;
constexpr int SelectRAM = 11;
constexpr int SelectEEPROM = 12;
constexpr int SelectFILE = 13;
constexpr int Banner = 14;
constexpr int Logo = 15;
constexpr int DispLastTransfer = 16;
} // namespace MAINP

// sensor parameters (held in program::panelHandles.parapanel)
namespace PARAP {
constexpr int Resource = 10;
constexpr int SlidePower = 1;
constexpr int EditPmode = 2;
constexpr int EditAverage = 3;
constexpr int Evalmode = 4;
constexpr int EditHold = 5;
constexpr int EditIntlim = 6;
constexpr int EditMaxNo = 7;
constexpr int EditDigitalOutmode = 8;
constexpr int EditTrigger = 9;
constexpr int ExternTeach = 10;
constexpr int AnaOutBeg = 11;
constexpr int AnaOutEnd = 12;
constexpr int EditBias = 13;
constexpr int EditStTrsh = 14;
constexpr int ProfileBeg = 15;
constexpr int ProfileEnd = 16;
} // namespace PARAP

// vector teach table (held in program::panelHandles.ttpanel)
namespace TTP {
constexpr int Resource = 14;
constexpr int TeachTable = 1;
constexpr int EditNo = 2;
constexpr int RadioInc = 3;
constexpr int ButtonTeachDataTo = 4;
constexpr int ButtonResetTable = 5;
} // namespace TTP

// scope: live values, charts, profile, status line (held in program::panelHandles.datapanel)
namespace DATAP {
constexpr int Resource = 4;
constexpr int DispChRef = 1;
constexpr int DispChDir = 2;
constexpr int DispChDif = 3;
constexpr int BarChRef = 4;
constexpr int BarChDir = 5;
constexpr int BarChDif = 6;
constexpr int DispNorm = 7;
constexpr int DispINT = 8;
constexpr int DispGF = 9;
constexpr int DispVec = 10;
constexpr int DispPP = 11;
constexpr int DispTemp = 12;
constexpr int LedTrig = 13;
constexpr int DispStatus = 14;
constexpr int SelectSource = 15;
constexpr int GraphNorm = 16;
constexpr int GraphInt = 17;
constexpr int GraphGF = 18;
constexpr int GraphRaw1 = 19;
constexpr int GraphProfile = 20;
constexpr int ButtonProfile = 21;
constexpr int DispComPort = 22;
constexpr int DispIpAddress = 23;
constexpr int DispValueState = 31;
constexpr int ButtonChartPng = 25;
constexpr int ButtonChartCsv = 26;
} // namespace DATAP

// connection settings (held in program::panelHandles.interfacepanel)
namespace INTERFACEP {
constexpr int Resource = 7;
constexpr int EditCommunicationProtocol = 3;
constexpr int EditSelectComPort = 4;
constexpr int EditSelectBaudrate = 5;
constexpr int StringIpAdress = 6;
constexpr int StringPortNumber = 7;
constexpr int DispInterfaceStatus = 9;
constexpr int ButtonAccept = 10;
constexpr int ButtonChangeBaudrate = 11;
constexpr int EditID = 12;
constexpr int ButtonTryToConnect = 13;
// The link's counters (indicator) and the report copied to the clipboard.
constexpr int DispLinkCounters = 14;
constexpr int ButtonCopyReport = 15;
// Reconnecting by itself after a lost line, the operator's choice.
constexpr int CheckReconnect = 16;
} // namespace INTERFACEP

// data recorder (held in program::panelHandles.recpanel)
namespace RECP {
constexpr int Resource = 12;
constexpr int EditSelectDataRec = 1;
constexpr int EditInterval = 2;
constexpr int EditRecVal = 3;
constexpr int DispRecordTimeDays = 4;
constexpr int DispRecordTimeHours = 5;
constexpr int DispRecordTimeMinutes = 6;
constexpr int DispRecordTimeSeconds = 7;
constexpr int DispRecordTimeFrame = 8;
constexpr int DispRecordedValues = 9;
constexpr int DispRemaining = 10;
constexpr int DispFrameCount = 11;
constexpr int ButtonStartRecord = 12;
constexpr int ButtonStopRecord = 13;
constexpr int ButtonStartTrigRec = 14;
constexpr int ButtonStopTrigRec = 15;
constexpr int ButtonManualRecord = 16;
constexpr int ButtonSelRecFile = 17;
constexpr int DispRecFile = 18;
constexpr int ButtonShowGraph = 19;
constexpr int DispID = 20;
} // namespace RECP

// recorder graphs (held in program::panelHandles.graphpanel)
namespace GRAPHP {
constexpr int Resource = 6;
constexpr int EditSignal = 1;
constexpr int PanelGraphChRef = 2;
constexpr int PanelGraphChDir = 3;
constexpr int PanelGraphChDif = 4;
constexpr int PanelGraphNorm = 5;
constexpr int PanelGraphInt = 6;
constexpr int PanelGraphGf = 7;
constexpr int PanelGraphTemp = 8;
constexpr int DispGpChRef = 9;
constexpr int DispGpChDir = 10;
constexpr int DispGpChDif = 11;
constexpr int DispGpNorm = 12;
constexpr int DispGpInt = 13;
constexpr int DispGpGf = 14;
constexpr int DispGpTemp = 15;
constexpr int ButtonGpClose = 16;
constexpr int PanelGraphPp = 17;
constexpr int DispGpPp = 18;
constexpr int ButtonGpPng = 19;
constexpr int ButtonGpCsv = 20;
} // namespace GRAPHP

// reference calibration (held in program::panelHandles.calibpanel1)
namespace CALIBP1 {
constexpr int Resource = 1;
constexpr int ButtonStartCalib = 1;
constexpr int SlideRefPower = 2;
constexpr int ButtonCalibToOtherSystem = 3;
constexpr int DispCalibProgress = 4;
constexpr int EditRefValue = 5;
constexpr int EditRefTile = 6;
constexpr int EditRefDue = 7;
constexpr int ButtonCalibHistory = 8;
} // namespace CALIBP1

// calibration to another system: grid of measured values (held in
// program::panelHandles.calibpanel2)
namespace CALIBP2 {
constexpr int Resource = 2;
constexpr int DispGfRaw = 1;
constexpr int GridMeasuredValues = 2;
constexpr int ButtonAssignCal2 = 3;
constexpr int ButtonResetCalibTable = 4;
constexpr int ButtonCalcCalibData = 5;
constexpr int ButtonGetFileFromDisk = 6;
constexpr int ButtonSaveFileToDisk = 7;
} // namespace CALIBP2

// graph of the calibration table (held in program::panelHandles.calibpanel3)
namespace CALIBP3 {
constexpr int Resource = 3;
constexpr int GraphCalibBuf = 1;
constexpr int ButtonSendCalibData = 2;
constexpr int DispTransferProgress = 3;
constexpr int ButtonCalibPng = 4;
constexpr int ButtonCalibCsv = 5;
constexpr int DispComparisonNotice = 31;
} // namespace CALIBP3

// big gloss-factor display (held in program::panelHandles.gfpanel)
namespace GFPANEL {
constexpr int Resource = 5;
constexpr int DispGFBig = 1;
constexpr int DispID = 2;
constexpr int DispGFBigCaption = 3;
} // namespace GFPANEL

// big vector-number display (held in program::panelHandles.vecpanel)
namespace VECPANEL {
constexpr int Resource = 15;
constexpr int DispVecBig = 1;
constexpr int DispID = 2;
constexpr int DispVecBigCaption = 3;
} // namespace VECPANEL

// axis scaling of the calibration graph (held in program::panelHandles.scaleaxispanel)
namespace SCALEAXISP {
constexpr int Resource = 13;
constexpr int ScaleYMax = 1;
constexpr int ScaleYMin = 2;
constexpr int ScaleXMax = 3;
constexpr int ScaleXMin = 4;
constexpr int ButtonScaleReset = 5;
constexpr int ButtonCloseScaleAxis = 6;
} // namespace SCALEAXISP

// gloss monitor (held in program::panelHandles.monitorpanel)
namespace MONITORP {
constexpr int Resource = 9;
constexpr int EditTrendValues = 1;
constexpr int GraphMonitor = 2;
constexpr int DispMonitorGf = 3;
constexpr int DispMonitorPP = 4;
constexpr int DispGfTrend = 5;
constexpr int DispStdDev = 6;
constexpr int DispBad = 7;
constexpr int ButtonStartMonitor = 8;
constexpr int ButtonStopMonitor = 9;
constexpr int ButtonMonitorReset = 10;
constexpr int ButtonMonitorGfBig = 11;
constexpr int ButtonMonitorVecBig = 12;
constexpr int DispID = 13;
constexpr int ButtonMonitorClose = 14;
constexpr int MonitorLegend = 15;
constexpr int MonitorParts = 31;
constexpr int MonitorState = 32;
constexpr int DispMonitorStatus = 33;
constexpr int ButtonMonitorPng = 40;
constexpr int ButtonMonitorCsv = 41;
constexpr int ButtonMonitorReport = 42;
constexpr int DispCp = 60;
constexpr int DispCpk = 61;
constexpr int ButtonSetLimits = 62;
constexpr int MonitorLimits = 63;
constexpr int MonitorAlarm = 65;
// The run rules' check boxes: rule r is CheckRule1 + r - 1.
constexpr int CheckRule1 = 67;
constexpr int CheckRule2 = 68;
constexpr int CheckRule3 = 69;
constexpr int CheckRule4 = 70;
constexpr int CheckRule5 = 71;
constexpr int CheckRule6 = 72;
constexpr int CheckRule7 = 73;
constexpr int CheckRule8 = 74;
static_assert(CheckRule8 - CheckRule1 == 7, "one check box a rule, in the rules' order");
} // namespace MONITORP

// factory password entry (held in program::panelHandles.passwordpanel)
namespace PASSWORDP {
constexpr int Resource = 11;
constexpr int StringEnterPW = 3;
} // namespace PASSWORDP

// the calibration history: the records and their certificates (held in
// program::panelHandles.calibhistorypanel)
namespace CALIBHISTP {
constexpr int Resource = 16;
constexpr int EditHistoryRecord = 1;
constexpr int DispHistoryRecord = 2;
constexpr int DispHistoryNote = 3;
constexpr int ButtonSaveCertificate = 4;
constexpr int ButtonCloseHistory = 5;
} // namespace CALIBHISTP

// Registers the contract of every panel with the user-interface layer.
void RegisterPanelContracts();

} // namespace uir
