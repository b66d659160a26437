#include "panels/parachecks.h"

#include "app/paneldefs.h"
#include "app/panelhandles.h"
#include "app/ui/popups.h"
#include "app/ui/userint.h"

namespace panels {

namespace {

void Notice(const char* text) {
    ui::MessagePopup(QString::fromLatin1(noticeTitle), QString::fromLatin1(text));
}

} // namespace

void MaxvecCheck() {
    const int para = app::panelHandles.parapanel;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(para, uir::PARAP::EditMaxNo, &vars.maxno);
    ui::GetCtrlVal(para, uir::PARAP::EditDigitalOutmode, &vars.digitalout);
    if (MaxvecTooHigh(vars.maxno, vars.digitalout)) {
        Notice(noticeMaxvec);
    }
}

void AnalogRangeCheck() {
    const int para = app::panelHandles.parapanel;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(para, uir::PARAP::AnaOutBeg, &vars.anaoutbeg);
    ui::GetCtrlVal(para, uir::PARAP::AnaOutEnd, &vars.anaoutend);
    if (AnalogRangeTooSmall(vars.anaoutbeg, vars.anaoutend)) {
        Notice(noticeAnalogRange);
    }
}

void ProfileRangeCheck() {
    const int para = app::panelHandles.parapanel;
    params::SensorParameters& vars = params::sensorParameters;
    ui::GetCtrlVal(para, uir::PARAP::ProfileBeg, &vars.profilbeg);
    ui::GetCtrlVal(para, uir::PARAP::ProfileEnd, &vars.profilend);
    if (ProfileRangeTooSmall(vars.profilbeg, vars.profilend)) {
        Notice(noticeProfileRange);
    }
}

} // namespace panels
