// The reference tile's fields on the calibration panel, and the calibration history's
// window: the records newest first, the one chosen in full, its certificate saved as a
// PDF.

#include "calibration/historypanel.h"

#include "calibration/calibcallbacks.h"
#include "calibration/calibhelp.h"
#include "calibration/calibhistory.h"
#include "calibration/certificate.h"
#include "calibration/referencetile.h"
#include "panels/callbacks.h"
#include "panels/helpcallback.h"
#include "panels/helptexts.h"
#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "program/programpaths.h"
#include "program/savedialog.h"
#include "ui/popups.h"
#include "ui/userint.h"

#include <QDir>

namespace calibration {

namespace {

using ui::EVENT_COMMIT;
using ui::EVENT_RIGHT_CLICK;
namespace C1 = uir::CALIBP1;
namespace HP = uir::CALIBHISTP;

const QString attentionTitle = QStringLiteral("ATTENTION!");

int HistoryPanel() {
    return program::panelHandles.calibhistorypanel;
}

// Worked out anew at each call, as HistoryFile() is, so both follow proj_dir as it is at that
// moment.
QString TileFile() {
    return ReferenceSettingsFile(program::programPaths.proj_dir);
}

QString HistoryFile() {
    return HistoryPath(program::programPaths.proj_dir);
}

// The record the list's choice names (by its number), read from the history as it is now:
// the file only grows, so a number keeps naming the same record.
std::optional<CalibrationRecord> ChosenRecord() {
    int number = 0;
    ui::GetCtrlVal(HistoryPanel(), HP::EditHistoryRecord, &number);
    const HistoryRead history = ReadHistory(HistoryFile());
    const CalibrationRecord* r = FindRecord(history, number);
    // FindRecord returns a pointer, while history ends with this function; the record is therefore
    // copied out, and callers may keep it as long as they like.
    return r != nullptr ? std::optional<CalibrationRecord>(*r) : std::nullopt;
}

// Fills the text box from the list's current choice, so the list must be filled and its value set
// before this is called, as ShowHistory does. The warnings follow the details after a blank line,
// one to a line.
void ShowChosenRecord() {
    const std::optional<CalibrationRecord> r = ChosenRecord();
    ui::ResetTextBox(HistoryPanel(), HP::DispHistoryRecord,
                     !r ? QStringLiteral("No calibration has been recorded yet.")
                        : RecordDetails(*r) + QStringLiteral("\n\n") +
                              CertificateWarnings(*r).join(QLatin1Char('\n')));
}

// Shared by the three tile fields: a commit in any one of them saves all three together. Nothing
// is written until the date has been understood, so a bad date also holds back the value and the
// tile name.
void SaveTileFromPanel() {
    const int panel = program::panelHandles.calibpanel1;
    // Starts from the kept tile, so that anything in it without a field on the panel would survive
    // the save.
    ReferenceTile tile = LoadReferenceTile(TileFile());
    QString due;
    ui::GetCtrlVal(panel, C1::EditRefValue, &tile.value);
    ui::GetCtrlVal(panel, C1::EditRefTile, &tile.tile);
    ui::GetCtrlVal(panel, C1::EditRefDue, &due);
    tile.tile = tile.tile.trimmed();
    const std::optional<QDate> date = ParseDueDate(due);
    if (!date) {
        ui::MessagePopup(attentionTitle, QStringLiteral("CERTIFICATE DUE takes a date as YYYY-MM-DD "
                                                   "(for example 2027-03-31), or nothing."));
        // This reloads all three fields, so entries in the other two that were not yet saved are
        // replaced as well.
        ShowReferenceTile(); // back to what is kept
        return;
    }
    tile.certificateDue = *date;
    QString reason;
    if (!SaveReferenceTile(TileFile(), tile, &reason)) {
        ui::MessagePopup(attentionTitle, QStringLiteral("The reference tile could not be kept in \n%1: \n%2")
                                        .arg(QDir::toNativeSeparators(TileFile()), reason));
    }
    // Run after a failed save too: the fields are loaded from the file again and so show what is
    // really kept, not what was typed. After a good save it shows the trimmed tile name.
    ShowReferenceTile();
}

void SaveCertificate() {
    // A copy taken before the dialog opens, so the suggested file name, the certificate and the
    // closing note all speak of the same record.
    const std::optional<CalibrationRecord> r = ChosenRecord();
    if (!r) {
        ui::MessagePopup(attentionTitle, QStringLiteral("The calibration history holds no record yet."));
        return;
    }
    const CalibrationRecord& record = *r;
    QString path;
    // A false result ends the action without a message and leaves the note as it was.
    if (!program::ChooseFileToSave(QStringLiteral("Certificate"), QStringLiteral("PDF documents"),
                                   QStringLiteral("pdf"), CertificateFileName(record), &path)) {
        return;
    }
    QString reason;
    if (!WriteCertificate(record, path, &reason)) {
        ui::MessagePopup(attentionTitle, QStringLiteral("The certificate could not be written to \n%1: \n%2")
                                        .arg(QDir::toNativeSeparators(path), reason));
        return;
    }
    // Replaces the record count that ShowHistory put in the note. The path is inserted last, so a
    // percent sign in it cannot be taken for a placeholder.
    ui::SetCtrlVal(HistoryPanel(), HP::DispHistoryNote,
                   QStringLiteral("Certificate of record No. %1 saved to %2")
                       .arg(record.number)
                       .arg(QDir::toNativeSeparators(path)));
}

void HideHistory() {
    ui::HidePanel(HistoryPanel());
}

// Closing the window only hides the panel, as the close button does; its handle stays in use, and
// ShowHistory fills and displays the same panel again.
int CBF_CALIBHISTP(int, int, int event, void*, int, int) {
    if (event == ui::EVENT_CLOSE) {
        HideHistory();
    }
    return 0;
}

constexpr panels::CallbackBinding historyBindings[] = {
    {"CBF_EditRefValue", panels::ActionCallback<SaveTileFromPanel, InfoEditRefValue>},
    {"CBF_EditRefTile", panels::ActionCallback<SaveTileFromPanel, InfoEditRefTile>},
    {"CBF_EditRefDue", panels::ActionCallback<SaveTileFromPanel, InfoEditRefDue>},
    {"CBF_ButtonCalibHistory", panels::ActionCallback<ShowHistory, InfoButtonCalibHistory>},
    {"CBF_EditHistoryRecord", panels::ActionCallback<ShowChosenRecord, InfoEditHistoryRecord>},
    {"CBF_DispHistoryRecord", panels::HelpOnlyCallback<InfoDispHistoryRecord>},
    {"CBF_ButtonSaveCertificate", panels::ActionCallback<SaveCertificate, InfoButtonSaveCertificate>},
    {"CBF_ButtonCloseHistory", panels::ActionCallback<HideHistory, InfoButtonCloseHistory>},
    {"CBF_CALIBHISTP", CBF_CALIBHISTP},
};

} // namespace

void ShowReferenceTile() {
    const int panel = program::panelHandles.calibpanel1;
    const ReferenceTile tile = LoadReferenceTile(TileFile());
    ui::SetCtrlVal(panel, C1::EditRefValue, tile.value);
    ui::SetCtrlVal(panel, C1::EditRefTile, tile.tile);
    // An invalid date stands for no due date and is shown as an empty field. A valid one is
    // written in ISO form, for example 2027-03-31, the form SaveTileFromPanel asks for, so a shown
    // date can be committed again unchanged.
    ui::SetCtrlVal(panel, C1::EditRefDue,
                   tile.certificateDue.isValid() ? tile.certificateDue.toString(Qt::ISODate)
                                                 : QString());
}

void ShowHistory() {
    const int panel = HistoryPanel();
    const QString path = HistoryFile();
    const HistoryRead shown = ReadHistory(path);
    // Empties the whole list first, since the panel is reused and each opening would otherwise
    // repeat the records.
    ui::DeleteListItem(panel, HP::EditHistoryRecord, 0, -1);
    // The file adds new records at its end, so walking backwards while appending to the list puts
    // the newest on top: three records go in as 2, 1, 0. The index is signed, so an empty history
    // starts at -1 and the loop does not run.
    for (qsizetype i = shown.records.size() - 1; i >= 0; --i) {
        const CalibrationRecord& r = shown.records[i];
        // The item's value is the record's number, not its position; ChosenRecord reads that
        // number back and looks the record up by it.
        ui::InsertListItem(panel, HP::EditHistoryRecord, -1, RecordSummary(r), r.number);
    }
    if (!shown.records.isEmpty()) {
        // Chooses the newest record by its number, in keeping with the item values above.
        ui::SetCtrlVal(panel, HP::EditHistoryRecord, shown.records.last().number);
    }
    QString note = !shown.error.isEmpty()
                       ? QStringLiteral("%1 could not be read: %2")
                             .arg(QDir::toNativeSeparators(path), shown.error)
                       : QStringLiteral("%1 record(s) in %2")
                             .arg(shown.records.size())
                             .arg(QDir::toNativeSeparators(path));
    if (shown.skippedLines > 0) {
        // Here arg() works on the new piece alone, before it is appended, so the path already in
        // the note is not searched for placeholders.
        note += QStringLiteral("; %1 line(s) that are no record passed over").arg(shown.skippedLines);
    }
    ui::SetCtrlVal(panel, HP::DispHistoryNote, note);
    // Has to follow the choice made above, because it reads the chosen number from the list. The
    // panel is displayed last, when its contents are complete.
    ShowChosenRecord();
    ui::DisplayPanel(panel);
}

void RegisterHistoryCallbacks() {
    RegisterBindings(historyBindings);
}

} // namespace calibration
