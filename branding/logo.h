#pragma once

// The header strip of the main window: the banner colour, the logo picture, the program
// title and up to three contact lines, in one of twelve layouts (variants 0-11). The
// program shows variant 5.

#include <QList>
#include <QString>

namespace branding {

// The program's title, as the header and the main window show it.
inline constexpr char programTitle[] = "PELKO-Scope V4.7";

constexpr int logoVariantAtStart = 5;

// What the header strip shows now.
struct LogoState {
    QString title;           // copied on every ShowLogo, also for a variant that shows nothing
    QList<int> textControls; // the text messages created on the main panel, in order
};

extern LogoState logoState;

void ResetLogoState();

// Lays out the header strip of the main panel in the given variant: banner colour, logo
// position and picture, then the title line and the variant's further lines, in that
// order. A variant below 0 or above 11 shows nothing.
void ShowLogo(int variant);

// One text message on the main panel, in the default sans font, without label:
//   1 grey (0x808080) on white, 2 black on white, 3 white on the banner (transparent).
void ShowInfoText1(const QString& text, int left, int top, int pointSize);
void ShowInfoText2(const QString& text, int left, int top, int pointSize);
void ShowInfoText3(const QString& text, int left, int top, int pointSize);

} // namespace branding
