/*
 * Runs the range notices through one helper, which takes the two controls, their variables, the
 * test and the text. The tests are the constexpr functions of the header, so the limits are
 * changed there and not here.
 */
#include "panels/parachecks.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/popups.h"
#include "ui/userint.h"

namespace panels {

namespace {

using P = params::SensorParameters;

// Reads two controls of the parameter panel into their variables and shows the notice
// when the pair fails the check.
void CheckPair(int firstControl, uint16_t P::*first, int secondControl, uint16_t P::*second,
               bool (*fails)(uint16_t, uint16_t), const char* notice) {
    const int para = program::panelHandles.parapanel;
    P& vars = params::sensorParameters;
    // Both variables are refreshed before the test, since only one control has just been committed
    // and the other's variable may be older than what its panel shows.
    ui::GetCtrlVal(para, firstControl, &(vars.*first));
    ui::GetCtrlVal(para, secondControl, &(vars.*second));
    if (fails(vars.*first, vars.*second)) {
        ui::MessagePopup(QString::fromLatin1(noticeTitle), QString::fromLatin1(notice));
    }
}

} // namespace

void MaxvecCheck() {
    CheckPair(uir::PARAP::EditMaxNo, &P::maxno, uir::PARAP::EditDigitalOutmode, &P::digitalout,
              MaxvecTooHigh, noticeMaxvec);
}

void AnalogRangeCheck() {
    CheckPair(uir::PARAP::AnaOutBeg, &P::anaoutbeg, uir::PARAP::AnaOutEnd, &P::anaoutend,
              AnalogRangeTooSmall, noticeAnalogRange);
}

void ProfileRangeCheck() {
    CheckPair(uir::PARAP::ProfileBeg, &P::profilbeg, uir::PARAP::ProfileEnd, &P::profilend,
              ProfileRangeTooSmall, noticeProfileRange);
}

} // namespace panels
