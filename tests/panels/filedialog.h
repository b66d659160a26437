#pragma once

// The file dialog as the operator answers it, for the tests of the parameter file.

#include "ui/popups.h"
#include "ui/scriptedpopups.h"

#include <QList>
#include <QString>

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

} // namespace paneltest
