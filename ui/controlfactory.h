#pragma once

// Builds the control of a description: one class per kind.

#include "paneldesc.h"

namespace ui {

class Control;
class Panel;

Control* CreateControl(const ControlDesc& desc, Panel* panel);

} // namespace ui
