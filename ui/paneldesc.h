#pragma once

// Plain descriptions of the panels of a panel file (format in docs/panel-file.md), as the
// parser hands them to the widget layer. Nothing here needs a display, so a panel file can
// be read and checked on its own.

#include "uitypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <limits>
#include <optional>

namespace ui {

// A colour that the file may leave out: 0xRRGGBB, VAL_TRANSPARENT, or NO_COLOUR.
constexpr int NO_COLOUR = -1;

// What a numeric kind stores: whole numbers 0..65535, signed 32-bit, or doubles.
enum class NumData { U16, I32, Double };

struct RingItem {
    QString label;
    int value = 0;
};

struct TraceDesc {
    int color = NO_COLOUR;
    QString label;
    bool dashed = false;      // drawn dashed (a limit rather than a signal)
    // All its points on screen at zero or no number: nothing to show, left out of the legend.
    bool emptyAtZero = false;
    bool marks = false; // drawn as a ring around each point, not as a line
};

// Numeric, numeric display, slide and bar.
struct NumericDesc {
    NumData data = NumData::Double;
    double min = std::numeric_limits<double>::lowest();
    double max = std::numeric_limits<double>::max();
    double increment = 1.0;
    int precision = 2; // digits after the point; 0 for whole-number data
};

struct TableDesc {
    int rows = 1;
    int columns = 1;
    QStringList columnLabels; // one per column, empty where the file gives none
    QStringList rowLabels;    // one per row
    int precision = 2;
    double min = std::numeric_limits<double>::lowest();
    double max = std::numeric_limits<double>::max();
    QList<double> cells; // start values, row by row (rows * columns)
    int columnWidth = 0; // pixels; 0 shares the width evenly
};

// Strip chart and XY graph.
struct ChartDesc {
    QList<TraceDesc> traces; // strip chart: its traces; graph: the entries of its legend
    int pointsPerScreen = 100;
    double xFirst = 0.0;   // strip chart: the number of the oldest point on screen
    double yMinSpan = 0.0; // an automatic Y range spans at least this much
    double xMin = 0.0, xMax = 100.0;
    double yMin = 0.0, yMax = 100.0;
    bool xAutoscale = false;
    bool yAutoscale = false;
    bool xWholeTicks = false; // graph: the X axis counts whole things, ticks 1 apart or more
    QString xLabel, yLabel;
};

struct ControlDesc {
    int id = 0;
    QString name;
    CtrlKind kind = CtrlKind::TextMessage;
    QString label;
    int top = 0, left = 0;
    int width = 0, height = 0; // 0: the kind's natural size
    QString callback;
    bool visible = true;
    bool dimmed = false;
    int mode = MODE_NORMAL;
    int color = NO_COLOUR;
    int textColor = NO_COLOUR;
    int pointSize = 0;   // 0: the system font's size
    QString shortcut;    // as written in the file, e.g. "F9"
    int shortcutKey = 0; // Qt key combination (QKeyCombination::toCombined), 0 for none

    double defaultValue = 0.0; // numeric kinds, ring value, 0/1 of two-state kinds
    QString defaultText;       // text kinds
    int maxLength = 0;         // characters a string accepts; 0 for no limit
    int onColor = NO_COLOUR, offColor = NO_COLOUR; // led
    QString image;                                 // picture: file name relative to the panel file
    int align = 0;                                 // text message: 0 left, 1 centred, 2 right

    NumericDesc numeric;
    QList<RingItem> items;
    TableDesc table;
    ChartDesc chart;
};

struct PanelDesc {
    int resource = 0;
    QString constant;
    QString title;
    QString callback;
    int top = 0, left = 0;
    int width = 0, height = 0;
    int background = NO_COLOUR;
    // A window whose content grows and shrinks with it (controls, child panels, fonts).
    bool scalable = false;
    QList<ControlDesc> controls;

    const ControlDesc* FindControl(int id) const;
};

struct PanelFileDesc {
    QString directory; // where the file lies; pictures are found relative to it
    QList<PanelDesc> panels;

    const PanelDesc* FindResource(int resource) const;
};

// Parses the JSON text of a panel file. On failure returns false and puts one line into
// *error naming the panel, the control and the key at fault.
bool ParsePanelFile(const QByteArray& json, PanelFileDesc* out, QString* error);

// Reads and parses the file; errors start with the file's name.
bool ReadPanelFile(const QString& path, PanelFileDesc* out, QString* error);

// The file's name of a kind ("numeric", "textmsg" ...) and back.
QString CtrlKindName(CtrlKind kind);
std::optional<CtrlKind> CtrlKindFromName(QStringView name);

// "F9", "Ctrl+S", "Shift+F1" ... as a Qt key combination; 0 when the text names no key
// this program binds. Modifiers Ctrl, Alt and Shift; keys F1-F35, A-Z, 0-9 and the named
// keys Return, Enter, Escape, Space, Tab, Backspace, Delete, Insert, Home, End, PgUp,
// PgDown, Up, Down, Left, Right.
int ParseShortcut(QStringView text);

} // namespace ui
