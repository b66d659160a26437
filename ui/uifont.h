#pragma once

// The font of the program's windows. The system's dialog font is taken as it is unless it
// draws its characters far outside its own lines: an entry field then shows nothing and a
// display only a cut piece of its digits. That happens where the system's own dialog
// fonts are missing and whatever font comes first stands in for them (seen under Wine
// with a mathematical font, whose characters the Windows font engine gives the room of
// its tallest formula signs). The program then takes a font that keeps to its lines.

#include <QFont>
#include <QStringList>

namespace ui {

// Whether a line of the panels' text (digits, signs, capitals and small letters with
// their descenders) laid out in this font stays within half a line of the font's height.
bool KeepsToItsLines(const QFont& font);

// `font` if `fits` accepts it; else `font` with the first of `families` that is installed
// and accepted at the same size (weight, style and size stay); else `font` unchanged.
QFont ReadableFont(const QFont& font, const QStringList& families,
                   bool (*fits)(const QFont&) = KeepsToItsLines);

// The sans-serif families to stand in: those every Windows has, then those of the Linux
// systems Wine takes its fonts from.
QStringList StandInFamilies();

// Makes the application's font a readable one; at start, before any window is made.
void UseReadableFont();

} // namespace ui
