/*
 * Turns the toggling of one of three exclusive buttons into a transfer target with matching button
 * states, and keeps the target in the shared transfer state, where SendPara and GetPara look for
 * EEPROM.
 */
#include "link/targetselect.h"

#include "link/linkstate.h"

inline namespace pelko {
namespace link {

TargetChoice ToggleTarget(uint16_t button, bool switchedOn) {
    TargetChoice choice;
    choice.target = switchedOn && (button == EEPROM || button == DATFILE) ? button : uint16_t{RAM};
    choice.buttons.ram = choice.target == RAM;
    choice.buttons.eeprom = choice.target == EEPROM;
    choice.buttons.file = choice.target == DATFILE;
    return choice;
}

TargetButtons SelectTarget(uint16_t button, bool switchedOn) {
    const TargetChoice choice = ToggleTarget(button, switchedOn);
    // Only the target is stored, so the panel must show the returned states.
    transfer.target = choice.target;
    return choice.buttons;
}

} // namespace link
} // namespace pelko
