#pragma once

#include <QString>

namespace ui {

// What a file dialog is asked for; the fields follow the operator's file dialogs of the
// program (parameter, calibration and record files).
struct FileSelectRequest {
    QString defaultDirectory; // a directory, or a file path whose directory is meant
    QString defaultName;      // e.g. "Parameter.ini"
    QString filter;           // e.g. "*.ini"
    QString title;            // e.g. "Parameter"
    // What the filter's files are, shown before its patterns ("Record files (*.dat)");
    // empty: the title stands for it.
    QString filterName;
    QString buttonLabel; // empty: the dialog's own label
    // A file to be written: the dialog is a save dialog (its button says so). With
    // confirmOverwrite it asks before an existing file is chosen; without, the caller asks
    // (or starts the file afresh by design).
    bool forWriting = false;
    bool confirmOverwrite = false;
    bool restrictDirectory = false;
    bool restrictExtension = false;
    bool allowCancel = true;
    bool allowMakeDirectory = true;
};

// Results of FileSelectPopup.
enum : int {
    FILE_SELECT_NONE = 0,     // nothing chosen (cancelled)
    FILE_SELECT_EXISTING = 1, // an existing file
    FILE_SELECT_NEW = 2,      // a name that does not exist yet
};

// Every modal popup of the program goes through one replaceable service, so that tests
// can script the answers and record each title and text.
class PopupService {
public:
    virtual ~PopupService() = default;
    // Blocks until the operator acknowledges.
    virtual void Message(const QString& title, const QString& text) = 0;
    // 1 for yes, 0 for no.
    virtual int Confirm(const QString& title, const QString& text) = 0;
    // One of the FILE_SELECT_ results; the chosen full path goes to *path.
    virtual int FileSelect(const FileSelectRequest& request, QString* path) = 0;
    // Asks for one line of text. *text holds what the field shows at first; 1 when the
    // operator confirmed (the typed text is in *text), 0 when cancelled (*text is left as
    // it was). A service that cannot ask answers "cancelled".
    virtual int Prompt(const QString& title, const QString& message, QString* text);
};

// Installs the service (not owned); nullptr restores the built-in one, which answers
// every question with "no" and cancels file dialogs and prompts (the program installs
// its dialogs at start).
void SetPopupService(PopupService* service);
PopupService& Popups();

int MessagePopup(const QString& title, const QString& text);
int ConfirmPopup(const QString& title, const QString& text);
int FileSelectPopup(const FileSelectRequest& request, QString* path);
int PromptPopup(const QString& title, const QString& message, QString* text);

} // namespace ui
