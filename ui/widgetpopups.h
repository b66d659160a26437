#pragma once

// The operator's popups as dialogs on screen: message boxes with the program's exact title
// and text, yes/no questions, and the file dialog. The program installs one at start
// (SetPopupService); tests keep ScriptedPopups instead.

#include "popups.h"

namespace ui {

class WidgetPopups final : public PopupService {
public:
    void Message(const QString& title, const QString& text) override;
    // "No" is the default button: Enter or Escape on a question never says yes by accident.
    int Confirm(const QString& title, const QString& text) override;
    int FileSelect(const FileSelectRequest& request, QString* path) override;
    int Prompt(const QString& title, const QString& message, QString* text) override;
};

// The directory a file dialog opens in: the request's directory, or the directory of the
// file path it names, or "" (the working directory) when neither exists.
QString StartDirectory(const QString& defaultDirectory);

// Name filters for a request's filter ("*.ini" or "*.ini;*.txt"); "All files (*)" is
// offered too unless the extension is restricted.
QStringList NameFilters(const FileSelectRequest& request);

// Whether path ends in the extension of one of the filter's patterns ("*.pdf;*.csv").
bool HasExtensionOf(const QString& path, const QString& filter);

} // namespace ui
