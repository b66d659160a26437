#include "linkpanels.h"

inline namespace pelko {
namespace link {

namespace {
LinkPanels none;
LinkPanels* installed = &none;
} // namespace

void SetLinkPanels(LinkPanels* panels) { installed = panels != nullptr ? panels : &none; }

LinkPanels& Panels() { return *installed; }

} // namespace link
} // namespace pelko
