/*
 * Turns a control description into the live widget for it: the description's kind picks the class,
 * and the new object comes back as a plain Control pointer, so callers work through the common
 * interface. The panel supplies its handle and is itself passed on where Control takes its parent
 * widget.
 */
#include "controlfactory.h"

#include "chartctrl.h"
#include "numericctrl.h"
#include "panel.h"
#include "picturectrl.h"
#include "ringctrl.h"
#include "switchctrl.h"
#include "tablectrl.h"
#include "textctrl.h"

namespace ui {

// The handle is read once and given to each control, which later posts its events under it. A new
// kind needs its own case here.
Control* CreateControl(const ControlDesc& desc, Panel* panel) {
    const int handle = panel->Handle();
    switch (desc.kind) {
    case CtrlKind::Numeric:
        return new NumericControl(desc, handle, panel);
    case CtrlKind::NumDisplay:
        return new NumDisplayControl(desc, handle, panel);
    case CtrlKind::Slide:
        return new SlideControl(desc, handle, panel);
    case CtrlKind::Bar:
        return new BarControl(desc, handle, panel);
    case CtrlKind::Ring:
        return new RingControl(desc, handle, panel);
    case CtrlKind::Command:
        return new CommandControl(desc, handle, panel);
    case CtrlKind::Toggle:
        return new ToggleControl(desc, handle, panel);
    case CtrlKind::CheckBox:
        return new CheckBoxControl(desc, handle, panel);
    case CtrlKind::Led:
        return new LedControl(desc, handle, panel);
    case CtrlKind::String:
        return new StringControl(desc, handle, panel);
    case CtrlKind::TextDisplay:
        return new TextDisplayControl(desc, handle, panel);
    case CtrlKind::TextBox:
        return new TextBoxControl(desc, handle, panel);
    case CtrlKind::TextMessage:
        return new TextMessageControl(desc, handle, panel);
    case CtrlKind::Table:
        return new TableControl(desc, handle, panel);
    case CtrlKind::StripChart:
        return new StripChartControl(desc, handle, panel);
    case CtrlKind::Graph:
        return new GraphControl(desc, handle, panel);
    case CtrlKind::Picture:
        // A picture also gets the panel's directory, which the description alone does not carry.
        return new PictureControl(desc, handle, panel, panel->Directory());
    case CtrlKind::Decoration:
        return new DecorationControl(desc, handle, panel);
    }
    // Reached only when the kind matches no case, so a caller must be ready for null.
    return nullptr;
}

} // namespace ui
