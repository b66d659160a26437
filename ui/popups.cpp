/*
 * Sends each popup to the installed service, or to a silent one that declines when none is
 * installed. The service is looked up at every call, so SetPopupService takes effect from the next
 * popup on. Only a plain pointer is kept: a service must be replaced here before it is destroyed.
 */
#include "popups.h"

namespace ui {

namespace {
// Without an installed service nothing can be asked: refuse quietly rather than act on
// a question nobody saw.
class SilentPopups final : public PopupService {
public:
    void Message(const QString&, const QString&) override {}
    int Confirm(const QString&, const QString&) override { return 0; }
    int FileSelect(const FileSelectRequest&, QString*) override { return FILE_SELECT_NONE; }
};

SilentPopups silent;
PopupService* installed = nullptr;
} // namespace

// SilentPopups relies on this version too, so its prompts count as cancelled.
int PopupService::Prompt(const QString&, const QString&, QString*) {
    return 0;
}

void SetPopupService(PopupService* service) {
    installed = service;
}

PopupService& Popups() {
    return installed != nullptr ? *installed : silent;
}

int MessagePopup(const QString& title, const QString& text) {
    Popups().Message(title, text);
    return 0;
}

int ConfirmPopup(const QString& title, const QString& text) {
    return Popups().Confirm(title, text);
}

int FileSelectPopup(const FileSelectRequest& request, QString* path) {
    return Popups().FileSelect(request, path);
}

int PromptPopup(const QString& title, const QString& message, QString* text) {
    return Popups().Prompt(title, message, text);
}

} // namespace ui
