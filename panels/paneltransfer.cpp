/*
 * Copies the parameter set between the panels and params::sensorParameters, one function for each
 * direction. Both walk the same control table and the same grid of teach-table cells, so a value
 * written by one is read back from the same place by the other.
 */
#include "panels/paneltransfer.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"
#include "params/sensorparameters.h"

#include <cstdint>

namespace panels {

namespace {

using P = params::SensorParameters;

struct ParamControl {
    int control;
    uint16_t P::*field;
};

// Block order: word i of the parameter block is entry i.
constexpr ParamControl paramControls[] = {
    {uir::PARAP::SlidePower, &P::power},     {uir::PARAP::EditPmode, &P::pmod},
    {uir::PARAP::EditAverage, &P::average},  {uir::PARAP::Evalmode, &P::evalmode},
    {uir::PARAP::EditHold, &P::hold},        {uir::PARAP::EditIntlim, &P::intlim},
    {uir::PARAP::EditMaxNo, &P::maxno},      {uir::PARAP::EditDigitalOutmode, &P::digitalout},
    {uir::PARAP::EditTrigger, &P::trigger},  {uir::PARAP::ExternTeach, &P::extteach},
    {uir::PARAP::AnaOutBeg, &P::anaoutbeg},  {uir::PARAP::AnaOutEnd, &P::anaoutend},
    {uir::PARAP::EditBias, &P::bias},        {uir::PARAP::EditStTrsh, &P::sttrsh},
    {uir::PARAP::ProfileBeg, &P::profilbeg}, {uir::PARAP::ProfileEnd, &P::profilend},
};

} // namespace

// Overwrites the variables from the panels, so a change made only in the variables is lost unless
// it was shown first.
void GetPanelValues() {
    P& vars = params::sensorParameters;
    const int para = program::panelHandles.parapanel;
    for (const ParamControl& c : paramControls) {
        ui::GetCtrlVal(para, c.control, &(vars.*c.field));
    }
    const int tt = program::panelHandles.ttpanel;
    // Cells count from 1 and name the column first, the array counts from 0 and names the row
    // first: column 2 of row 3 is cttDouble[2][1].
    for (int row = 1; row <= params::anzVec; ++row) {
        for (int column = 1; column <= 4; ++column) {
            ui::GetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(column, row),
                                &vars.cttDouble[row - 1][column - 1]);
        }
    }
}

// The TRIGGER list must already hold the set's mode when this runs, which is why ShowSetValues
// calls InitExteach first.
void SetPanelValues() {
    const P& vars = params::sensorParameters;
    const int para = program::panelHandles.parapanel;
    for (const ParamControl& c : paramControls) {
        ui::SetCtrlVal(para, c.control, static_cast<unsigned>(vars.*c.field));
    }
    const int tt = program::panelHandles.ttpanel;
    for (int row = 1; row <= params::anzVec; ++row) {
        for (int column = 1; column <= 4; ++column) {
            ui::SetTableCellVal(tt, uir::TTP::TeachTable, ui::MakePoint(column, row),
                                vars.cttDouble[row - 1][column - 1]);
        }
    }
}

} // namespace panels
