/*
 * Saves the panels' set to a file or loads a file's set into the panels. Saving goes from panels
 * to variables to the pp word buffer to the file, and loading takes the same path backwards. Both
 * start with the shared file dialog and return early when it is cancelled.
 */
#include "panels/parafile.h"

#include "program/programpaths.h"
#include "panels/paneltransfer.h"
#include "panels/parapanelmodes.h"
#include "params/conversions.h"
#include "params/paramfile.h"
#include "params/sensorparameters.h"
#include "ui/popups.h"

#include <algorithm>

namespace panels {

namespace {

// The file dialog of both directions, starting where the last parameter file was. The
// choice becomes the new start; false when the operator cancelled.
bool ChooseParaFile(QString* path) {
    ui::FileSelectRequest request;
    request.defaultDirectory = program::programPaths.paraFileName;
    request.defaultName = QStringLiteral("Parameter.ini");
    request.filter = QStringLiteral("*.ini");
    request.title = QStringLiteral("Parameter");
    request.buttonLabel = QStringLiteral("OK");
    request.restrictDirectory = false;
    request.restrictExtension = false;
    request.allowCancel = true;
    request.allowMakeDirectory = true;
    QString chosen;
    if (ui::FileSelectPopup(request, &chosen) == ui::FILE_SELECT_NONE) {
        return false;
    }
    // Remembered before the file is read or written, so the next dialog starts here even when this
    // transfer fails.
    program::programPaths.paraFileName = chosen;
    *path = chosen;
    return true;
}

void Attention(const QString& text) {
    ui::MessagePopup(QStringLiteral("ATTENTION!"), text);
}

} // namespace

TransferOutcome SendParaToFile() {
    QString path;
    if (!ChooseParaFile(&path)) {
        return TransferOutcome::Cancelled;
    }
    // Without this step the file would get the variables' values, which may be older than the
    // entries on view.
    GetPanelValues();
    params::CopyVarsToPP();
    const params::ParaFileWrite written = params::WriteParaFile(path, params::wordBuffers.pp);
    if (!written.ok) {
        Attention(QStringLiteral(" The parameters were not saved. \n %1").arg(written.reason));
        return TransferOutcome::Failed;
    }
    return TransferOutcome::Done;
}

TransferOutcome ReadParaFromFile() {
    QString path;
    if (!ChooseParaFile(&path)) {
        return TransferOutcome::Cancelled;
    }
    const params::ParaFileRead read = params::ReadParaFile(path);
    // Returning before pp or the variables are touched is what makes the popup's promise true.
    if (!read.ok) {
        Attention(QStringLiteral(" The parameter file was not loaded; no value has changed. \n %1")
                      .arg(read.reason));
        return TransferOutcome::Failed;
    }
    // std::copy checks no bounds, so pp must have room for all of read.words.
    std::copy(read.words.begin(), read.words.end(), params::wordBuffers.pp);
    params::CopyFileParatoVars();
    ShowReceivedSet();
    return TransferOutcome::Done;
}

} // namespace panels
