/*
 * Shows a help text in a popup, decoding title and text as Latin-1.
 */
#include "panels/helptexts.h"

#include "ui/popups.h"

namespace panels {

void ShowHelp(const char* text, const char* title) {
    ui::MessagePopup(QString::fromLatin1(title), QString::fromLatin1(text));
}

} // namespace panels
