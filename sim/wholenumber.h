#pragma once

// Whole numbers in the simulator's options, fault rules and control commands: decimal or
// 0x.. hexadecimal (order codes are often written so), blanks around them ignored.

#include <QString>

#include <climits>

namespace sim {

// False when text is no whole number or one below minimum; value is then left alone.
inline bool ParseWhole(const QString& text, int minimum, int* value) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok, 0);
    if (!ok || v < minimum)
        return false;
    *value = v;
    return true;
}

inline bool ParseWhole(const QString& text, int* value) {
    return ParseWhole(text, INT_MIN, value);
}

} // namespace sim
