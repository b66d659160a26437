// The calibration curve saved as a picture and as its values: the table and the identity
// over GF RAW 0.0 .. 2000.0, a row per tenth.

#include "calibration/calibcallbacks.h"
#include "panels/chartsave.h"
#include "panels/helpcallback.h"
#include "panels/exporthelp.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"

namespace calibration {

namespace {

void SaveCurvePicture() {
    panels::SaveChartPicture(program::panelHandles.calibpanel3, uir::CALIBP3::GraphCalibBuf,
                             QStringLiteral("Calibration-curve"));
}

void SaveCurveData() {
    panels::SaveChartData(program::panelHandles.calibpanel3, uir::CALIBP3::GraphCalibBuf,
                          QStringLiteral("Calibration-curve"),
                          {QStringLiteral("GF RAW [GU]"),
                           {QStringLiteral("TABLE [GU]"), QStringLiteral("IDENTITY [GU]")}});
}

constexpr panels::CallbackBinding exportBindings[] = {
    {"CBF_ButtonCalibPng", panels::ActionCallback<SaveCurvePicture, panels::InfoButtonChartPng>},
    {"CBF_ButtonCalibCsv", panels::ActionCallback<SaveCurveData, panels::InfoButtonChartCsv>},
};

} // namespace

void RegisterExportCallbacks() {
    RegisterBindings(exportBindings);
}

} // namespace calibration
