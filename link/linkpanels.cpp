/*
 * Keeps the pointer to the installed panels, which falls back to a do-nothing object and so is
 * never null.
 */
#include "linkpanels.h"

inline namespace pelko {
namespace link {

namespace {
LinkPanels none;
LinkPanels* installedPanels = &none;
} // namespace

void SetLinkPanels(LinkPanels* panels) {
    installedPanels = panels != nullptr ? panels : &none;
}

LinkPanels& Panels() {
    return *installedPanels;
}

} // namespace link
} // namespace pelko
