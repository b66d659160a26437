#pragma once

// The keys that only one kind of control has (ranges, items, table geometry, traces ...),
// read from a control's object of the panel file.

#include "jsonreader.h"
#include "paneldesc.h"

namespace ui {

// Reads the keys of c.kind into c; a fault goes to the reader's fault.
void ReadKindKeys(JsonReader& reader, ControlDesc& c);

} // namespace ui
