#pragma once

// Types that the panel-file descriptions and the widgets share, kept free of any widget
// header so that panel files can be parsed and checked without a display.

namespace ui {

// Kinds of controls, as named in the panel file ("kind").
enum class CtrlKind {
    Numeric,     // "numeric": number entry with range and increment
    Slide,       // "slide": horizontal slider with its value
    Bar,         // "bar": vertical level indicator
    Ring,        // "ring": drop-down list of labelled integer values
    Toggle,      // "toggle": two-state button (RAM, EEPROM, FILE)
    CheckBox,    // "checkbox": two-state switch
    Command,     // "command": push button
    String,      // "string": one-line text entry
    TextBox,     // "textbox": multi-line text, read-only in indicator mode
    NumDisplay,  // "numdisplay": numeric indicator
    TextDisplay, // "textdisplay": one-line text indicator
    Led,         // "led": round lamp, lit for a non-zero value
    Table,       // "table": grid of doubles with row and column labels
    StripChart,  // "stripchart": scrolling chart of one or more traces
    Graph,       // "graph": XY graph whose plots accumulate until deleted
    Picture,     // "picture": image
    Decoration,  // "decoration": coloured rectangle behind other controls
    TextMessage, // "textmsg": static text
};

// Colours are 0xRRGGBB integers; VAL_TRANSPARENT is transparent.
constexpr int VAL_TRANSPARENT = 0x1000000;
constexpr int MODE_NORMAL = 0;    // operable; commits on enter or focus loss
constexpr int MODE_INDICATOR = 1; // shows a value, not operable
constexpr int MODE_HOT = 2;       // operable; commits on every change

// How an XY plot is drawn: PLOT_LINE connects the points, PLOT_POINTS draws them alone.
enum : int { PLOT_LINE = 0, PLOT_POINTS = 1 };

} // namespace ui
