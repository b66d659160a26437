#include "panels/helptexts.h"

#include "app/ui/popups.h"

namespace panels {

void ShowHelp(const char* text, const char* title) {
    ui::MessagePopup(QString::fromLatin1(title), QString::fromLatin1(text));
}

} // namespace panels
