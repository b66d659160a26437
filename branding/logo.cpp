/*
 * Lays out a header strip from a table fixed at compile time: each row gives a banner colour, a
 * logo position, a title line and up to three further lines. ShowLogo picks the row, adjusts the
 * banner and logo controls that the main panel already has, and creates a new text message for
 * each line. Every message passes through ShowInfoText, which notes its control number in the
 * shared logoState. The main panel's handle is read at each call, so it must be set before
 * anything is shown.
 */
#include "branding/logo.h"

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "ui/userint.h"
#include "branding/logoimage.h"

#include <span>

namespace branding {

LogoState logoState;

// Forgets the title and the control numbers only; the text messages themselves stay on the panel.
void ResetLogoState() {
    logoState = LogoState{};
}

namespace {

constexpr int white = 0xFFFFFF;
constexpr int blueBanner = 0x0080FF;

// The title buffer holds at most 51 characters; a longer title is cut there.
constexpr int titleChars = 51;

// The contact lines, of a firm that does not exist.
constexpr char firmName[] = "PELKO Sensorik (example)";
constexpr char address[] = "Example Street 1, 00000 Exampletown";
constexpr char telephone[] = "Tel. +00 000 000 000";
constexpr char webAddress[] = "www.example.com";

struct TextLine {
    int style; // 1-3, as ShowInfoText1-3
    const char* text;
    int left;
    int top;
    int pointSize;
};

// The title's text is null in the table, because ShowLogo hands the run-time title to ShowLine
// separately.
struct Variant {
    int bannerColour;
    int logoTop;
    int logoLeft;
    TextLine title;
    TextLine lines[3];
    int lineCount;
};

// Positions in pixels within the main panel. The title's text is filled in at run time.
constexpr Variant WithLines(int banner, int top, int left, TextLine title,
                            std::initializer_list<TextLine> further) {
    // The count starts at 0 and doubles as the next free index. The table is constexpr, so a
    // fourth further line would overrun the array and fail to compile.
    Variant v{banner, top, left, title, {}, 0};
    for (const TextLine& l : further) {
        v.lines[v.lineCount++] = l;
    }
    return v;
}

// The index is the variant number, so the order of the rows matters.
constexpr Variant variants[12] = {
    /* 0 */ WithLines(white, 5, 800, {2, nullptr, 280, 20, 22}, {}),
    /* 1 */
    WithLines(white, 5, 646, {1, nullptr, 280, 20, 22},
              {{1, firmName, 15, 13, 14}, {1, telephone, 15, 32, 14}}),
    /* 2 */
    WithLines(white, 5, 705, {2, nullptr, 280, 20, 22},
              {{2, address, 15, 21, 14}, {2, telephone, 15, 37, 14}, {2, firmName, 15, 5, 14}}),
    /* 3 */ WithLines(white, 6, 572, {1, nullptr, 20, 16, 25}, {}),
    /* 4 */ WithLines(white, 6, 636, {1, nullptr, 20, 16, 25}, {}),
    /* 5 */
    WithLines(blueBanner, 6, 325, {3, nullptr, 323, 30, 18},
              {{3, firmName, 15, 5, 12}, {3, telephone, 15, 20, 12}, {3, webAddress, 15, 35, 12}}),
    /* 6 */ WithLines(white, 5, 680, {1, nullptr, 280, 16, 25}, {}),
    /* 7 */
    WithLines(white, 5, 649, {1, nullptr, 280, 20, 22},
              {{1, firmName, 15, 13, 14}, {1, telephone, 15, 32, 14}}),
    /* 8 */
    WithLines(white, 5, 594, {1, nullptr, 280, 20, 22},
              {{1, firmName, 15, 13, 14}, {1, telephone, 15, 32, 14}}),
    /* 9 */ WithLines(white, 2, 7, {3, nullptr, 280, 20, 22}, {}),
    /* 10 */ WithLines(white, 6, 640, {1, nullptr, 20, 16, 25}, {}),
    /* 11 */ WithLines(white, 5, 595, {2, nullptr, 200, 12, 30}, {}),
};

void ShowInfoText(const QString& text, int left, int top, int pointSize, int background,
                  int colour) {
    const int panel = program::panelHandles.mainpanel;
    // NewCtrl takes top before left, the reverse of this function's own parameters. A negative
    // result means no control was made, and nothing is recorded.
    const int control = ui::NewCtrl(panel, ui::CtrlKind::TextMessage, QString(), top, left);
    if (control < 0) {
        return;
    }
    ui::SetCtrlAttribute(panel, control, ui::attr::TextPointSize, pointSize);
    ui::SetCtrlAttribute(panel, control, ui::attr::TextBgColor, background);
    ui::SetCtrlAttribute(panel, control, ui::attr::TextColor, colour);
    ui::SetCtrlVal(panel, control, text);
    logoState.textControls.append(control);
}

void ShowLine(const TextLine& line, const QString& text) {
    switch (line.style) {
    case 1:
        ShowInfoText1(text, line.left, line.top, line.pointSize);
        break;
    case 2:
        ShowInfoText2(text, line.left, line.top, line.pointSize);
        break;
    // Style 3 lands here, and so would any value other than 1 or 2.
    default:
        ShowInfoText3(text, line.left, line.top, line.pointSize);
        break;
    }
}

} // namespace

void ShowInfoText1(const QString& text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, white, 0x808080);
}

void ShowInfoText2(const QString& text, int left, int top, int pointSize) {
    ShowInfoText(text, left, top, pointSize, white, 0x000000);
}

void ShowInfoText3(const QString& text, int left, int top, int pointSize) {
    // With a transparent background the banner colour shows behind the text.
    ShowInfoText(text, left, top, pointSize, ui::VAL_TRANSPARENT, white);
}

void ShowLogo(int variant) {
    logoState.title = QString::fromLatin1(programTitle).left(titleChars);
    // Guards the index into the twelve rows; the title has been stored by then.
    if (variant < 0 || variant > 11) {
        return;
    }
    const Variant& v = variants[variant];
    const int panel = program::panelHandles.mainpanel;
    ui::SetCtrlAttribute(panel, uir::MAINP::Banner, ui::attr::FrameColor, v.bannerColour);
    ui::SetCtrlAttribute(panel, uir::MAINP::Logo, ui::attr::Top, v.logoTop);
    ui::SetCtrlAttribute(panel, uir::MAINP::Logo, ui::attr::Left, v.logoLeft);
    // Variant 0 still moves the logo control but leaves its picture as it was.
    if (variant != 0) {
        ui::DisplayImage(panel, uir::MAINP::Logo, LogoImage(variant));
    }
    ShowLine(v.title, logoState.title);
    // Stops at lineCount: variant 1 fills two of the three entries, and the unused one would
    // otherwise create an empty message at 0, 0. Variant 5 uses all three, so with the title it
    // adds four controls.
    for (const TextLine& line : std::span(v.lines, v.lineCount)) {
        ShowLine(line, QString::fromLatin1(line.text));
    }
}

} // namespace branding
