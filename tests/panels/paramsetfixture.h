#pragma once

// For the tests of the parameter set on the panels: the file dialog as the operator answers
// it, and a set unlike the panel file's defaults.

#include "params/sensorparameters.h"
#include "ui/popups.h"
#include "ui/scriptedpopups.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

namespace paneltest {

// The file dialog as the operator answers it, keeping each request the program made; all
// other popups go to the fixture's scripted stand-in.
class FileDialog final : public ui::PopupService {
public:
    explicit FileDialog(ui::ScriptedPopups* others_) : others(others_) {
        ui::SetPopupService(this);
    }
    ~FileDialog() override { ui::SetPopupService(others); }

    void Message(const QString& title, const QString& text) override {
        others->Message(title, text);
    }
    int Confirm(const QString& title, const QString& text) override {
        return others->Confirm(title, text);
    }
    int FileSelect(const ui::FileSelectRequest& request, QString* path) override {
        requests << request;
        if (answers.isEmpty()) {
            return ui::FILE_SELECT_NONE;
        }
        const auto [result, chosen] = answers.takeFirst();
        *path = chosen;
        return result;
    }

    QList<ui::FileSelectRequest> requests;
    QList<std::pair<int, QString>> answers; // result and path, in order; then cancel

private:
    ui::ScriptedPopups* others;
};

// A set that differs from the panel file's defaults in every value, for an evaluation mode
// (and a trigger mode and external teach).
inline params::SensorParameters SetForMode(uint16_t evalmode, uint16_t trigger = 4,
                                           uint16_t extteach = 0) {
    params::SensorParameters v;
    v.power = 640;
    v.pmod = 1;
    v.average = 12;
    v.evalmode = evalmode;
    v.hold = 33;
    v.intlim = 210;
    v.maxno = 7;
    v.digitalout = 1;
    v.trigger = trigger;
    v.extteach = extteach;
    v.anaoutbeg = 20;
    v.anaoutend = 900;
    v.bias = 2;
    v.sttrsh = 150;
    v.profilbeg = 15;
    v.profilend = 85;
    const double step = evalmode == 1 ? 0.1 : 1.0;
    for (int r = 0; r < params::anzVec; ++r) {
        for (int k = 0; k < 4; ++k) {
            v.cttDouble[r][k] = (r * 37 + k * 5 + 1) * step;
        }
    }
    v.cttDouble[2][1] = evalmode == 1 ? 12.3 : 123;
    return v;
}

} // namespace paneltest
