#pragma once

#include <cstdint>

inline namespace pelko {
namespace link {

// The three exclusive buttons RAM, EEPROM and FILE of the main panel that choose the
// source and target of parameter transfers.
struct TargetButtons {
    bool ram = true;
    bool eeprom = false;
    bool file = false;
};

struct TargetChoice {
    uint16_t target = 1; // RAM, EEPROM or DATFILE (linkstate.h)
    TargetButtons buttons;
};

// What follows when the operator toggles one button (RAM, EEPROM or DATFILE) to on or off:
// switching EEPROM or FILE on selects it; switching RAM on, or any button off, selects
// RAM. Exactly the selected target's button is on afterwards, so one target is always
// chosen. A button code outside the three selects RAM.
TargetChoice ToggleTarget(uint16_t button, bool switchedOn);

// The same on link::transfer.target; returns the button states for the panel to show.
TargetButtons SelectTarget(uint16_t button, bool switchedOn);

} // namespace link
} // namespace pelko
