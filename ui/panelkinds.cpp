/*
 * Reads the keys of a control's JSON object that depend on its kind into a ControlDesc, and checks
 * them against each other. ReadKindKeys picks the reader by c.kind, so the kind must be set before
 * the call. Faults are reported through the JsonReader and not returned: the code asks Failed()
 * before it relies on what it has read, and list items and table cells get readers of their own
 * that share the control's fault sink. After a fault the ControlDesc may be half filled.
 */
#include "panelkinds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// lowest() is the most negative double; min() would be the smallest positive one and shut out zero
// and everything below it.
constexpr double kLowest = std::numeric_limits<double>::lowest();
constexpr double kHighest = std::numeric_limits<double>::max();

// The isfinite test is needed because floor leaves an infinity unchanged, which would then pass as
// whole.
bool IsWhole(double v) {
    return std::isfinite(v) && std::floor(v) == v;
}

// Ten significant digits at most, for messages only: 0.5 reads "0.5", and very large values turn
// to exponent form.
QString Num(double v) {
    return QString::number(v, 'g', 10);
}

// Range, default and format of the four numeric kinds. Whole-number data keeps whole
// numbers in its range so that an operator can never type a fraction into a u16.
void ReadNumeric(JsonReader& r, ControlDesc& c) {
    const QString data = r.String("data", QStringLiteral("double"));
    // Limits of the data type, used twice: as the range where the file gives none, and as the
    // bounds that min, max and default must respect.
    double typeMin = kLowest, typeMax = kHighest;
    if (data == u"u16") {
        c.numeric.data = NumData::U16;
        typeMin = 0;
        typeMax = 65535;
    } else if (data == u"i32") {
        c.numeric.data = NumData::I32;
        typeMin = std::numeric_limits<int>::min();
        typeMax = std::numeric_limits<int>::max();
    } else if (data == u"double") {
        c.numeric.data = NumData::Double;
    } else {
        r.Fail("data",
               QStringLiteral("must be \"u16\", \"i32\" or \"double\", not \"%1\"").arg(data));
        // Without a known type there are no limits to check the other keys against, so none of
        // them is read.
        return;
    }
    const bool whole = c.numeric.data != NumData::Double;
    c.numeric.min = r.Number("min", typeMin);
    c.numeric.max = r.Number("max", typeMax);
    c.numeric.increment = r.Number("increment", 1.0);
    c.numeric.precision = r.Int("precision", whole ? 0 : 2, 0, 15);
    // The default when the file names none is zero if the range holds it, else the lower end: a
    // range of 5..10 starts at 5, one of -10..-5 at -10.
    const double fallback = (0.0 >= c.numeric.min && 0.0 <= c.numeric.max) ? 0.0 : c.numeric.min;
    c.defaultValue = r.Number("default", fallback);
    // The comparisons below need all the values read without fault, or they would judge numbers
    // the file never gave.
    if (r.Failed()) {
        return;
    }
    const NumericDesc& n = c.numeric;
    // Type limits come before the order of the range. A u16 control with max 70000 fails here on
    // "max", and an i32 one with min 0.5 fails on "min" as not whole.
    for (const auto& [key, v] :
         {std::pair{"min", n.min}, std::pair{"max", n.max}, std::pair{"default", c.defaultValue}}) {
        if (v < typeMin || v > typeMax) {
            r.Fail(key, QStringLiteral("%1 does not fit %2 data").arg(Num(v), data));
            return;
        }
        if (whole && !IsWhole(v)) {
            r.Fail(key, QStringLiteral("must be a whole number for %1 data").arg(data));
            return;
        }
    }
    if (n.min > n.max) {
        r.Fail("min", QStringLiteral("%1 is greater than \"max\" %2").arg(Num(n.min), Num(n.max)));
    } else if (c.defaultValue < n.min || c.defaultValue > n.max) {
        // Reached only with min <= max. A range in the wrong order is therefore blamed on "min"
        // and not on a default that could not fit it anyway.
        r.Fail("default", QStringLiteral("%1 lies outside %2..%3")
                              .arg(Num(c.defaultValue), Num(n.min), Num(n.max)));
    } else if (!(n.increment > 0) || (whole && !IsWhole(n.increment))) {
        // Written as !(x > 0) so that NaN fails along with zero and negatives. Whole data needs a
        // whole step as well, since a step of 0.5 would lead from a whole value to a fraction.
        r.Fail("increment", QStringLiteral("must be a positive%1 number")
                                .arg(whole ? QStringLiteral(" whole") : QString()));
    }
}

// Items keep the order of the file, and their values must be unique because the default selects an
// item by value, not by position.
void ReadRing(JsonReader& r, ControlDesc& c) {
    const QJsonArray items = r.Array("items", false);
    QSet<int> values;
    for (qsizetype i = 0; i < items.size() && !r.Failed(); ++i) {
        const QString where = QStringLiteral("%1, item %2").arg(r.Where()).arg(i + 1);
        if (!items[i].isObject()) {
            r.FailAt(where, QStringLiteral("must be an object with \"label\" and \"value\""));
            return;
        }
        // Faults in the item land in the same sink, which is why r.Failed() below also covers what
        // this reader finds.
        JsonReader item(items[i].toObject(), where, r.FaultSink());
        RingItem ri;
        ri.label = item.String("label", std::nullopt);
        ri.value = item.Int("value", std::nullopt, std::numeric_limits<int>::min(),
                            std::numeric_limits<int>::max());
        item.RejectUnread();
        if (r.Failed()) {
            return;
        }
        if (values.contains(ri.value)) {
            r.FailAt(where,
                     QStringLiteral("value %1 is given to an earlier item too").arg(ri.value));
            return;
        }
        values.insert(ri.value);
        c.items.append(ri);
    }
    // With items valued 10 and 20, a missing default gives 10 and a default of 15 is refused. A
    // ring without items falls back to 0 and takes any default, as there is nothing to match.
    const int fallback = c.items.isEmpty() ? 0 : c.items.first().value;
    const int def = r.Int("default", fallback, std::numeric_limits<int>::min(),
                          std::numeric_limits<int>::max());
    if (!r.Failed() && !c.items.isEmpty() && !values.contains(def)) {
        r.Fail("default", QStringLiteral("%1 is not the value of any item").arg(def));
    }
    c.defaultValue = def;
}

void ReadText(JsonReader& r, ControlDesc& c) {
    c.defaultText = r.String("default", QString());
    c.maxLength = r.Int("maxLength", 0, 0, 1000000);
    // A maxLength of 0 means no limit, so the test is skipped. QString::size() counts UTF-16
    // units, so a character outside the basic plane counts as two.
    if (!r.Failed() && c.maxLength > 0 && c.defaultText.size() > c.maxLength) {
        r.Fail("default", QStringLiteral("is longer than \"maxLength\" %1").arg(c.maxLength));
    }
}

// Row labels are a list of texts or "index0" (0, 1, 2 ...); without them rows count from 1.
void ReadRowLabels(JsonReader& r, TableDesc& t) {
    // Taken as a raw value because its JSON type decides the meaning. Each branch that succeeds
    // leaves exactly t.rows labels.
    const QJsonValue v = r.Value("rowLabels");
    if (v.isUndefined()) {
        for (int i = 1; i <= t.rows; ++i) {
            t.rowLabels.append(QString::number(i));
        }
    } else if (v.isString() && v.toString() == u"index0") {
        for (int i = 0; i < t.rows; ++i) {
            t.rowLabels.append(QString::number(i));
        }
    } else if (v.isArray()) {
        t.rowLabels = r.Strings("rowLabels", t.rows);
        // A short list is filled up with empty labels: two texts for three rows leave the third
        // row blank.
        while (t.rowLabels.size() < t.rows) {
            t.rowLabels.append(QString());
        }
    } else {
        r.Fail("rowLabels", QStringLiteral("must be an array of strings or \"index0\""));
    }
}

void ReadTableCells(JsonReader& r, TableDesc& t) {
    const qsizetype count = qsizetype(t.rows) * t.columns;
    const QJsonValue v = r.Value("cells");
    if (v.isUndefined()) {
        // Clamping zero gives the nearest allowed start value: 5 for a range of 5..10, -2 for one
        // of -8..-2. std::clamp requires min <= max, which ReadTable checks before it calls this.
        t.cells = QList<double>(count, std::clamp(0.0, t.min, t.max));
        return;
    }
    if (!v.isObject()) {
        r.Fail("cells", QStringLiteral("must be {\"default\": value} or {\"rows\": [[...], ...]}"));
        return;
    }
    JsonReader cells(v.toObject(), r.Where() + QStringLiteral(", \"cells\""), r.FaultSink());
    // Equal answers mean both keys or neither, and both cases are refused.
    if (cells.Has("default") == cells.Has("rows")) {
        r.Fail("cells", QStringLiteral("must hold exactly one of \"default\" and \"rows\""));
        return;
    }
    if (cells.Has("default")) {
        t.cells = QList<double>(count, cells.Number("default", 0.0));
    } else {
        const QJsonArray rows = cells.Array("rows", true);
        // A wrong row count sets the fault that keeps the loop below from starting.
        if (!r.Failed() && rows.size() != t.rows) {
            cells.Fail("rows",
                       QStringLiteral("has %1 rows, the table %2").arg(rows.size()).arg(t.rows));
        }
        for (qsizetype i = 0; i < rows.size() && !r.Failed(); ++i) {
            const QJsonArray row = rows[i].toArray();
            if (!rows[i].isArray() || row.size() != t.columns) {
                cells.Fail("rows", QStringLiteral("row %1 must be an array of %2 numbers")
                                       .arg(i + 1)
                                       .arg(t.columns));
                return;
            }
            for (const QJsonValue& x : row) {
                if (!x.isDouble()) {
                    cells.Fail(
                        "rows",
                        QStringLiteral("row %1 holds something other than a number").arg(i + 1));
                    return;
                }
                // Appending row by row gives the row-major order that the range check below relies
                // on.
                t.cells.append(x.toDouble());
            }
        }
    }
    cells.RejectUnread();
    // Covers both forms of "cells". The flat index is turned back into a place counted from 1:
    // with 4 columns, index 6 is row 2, column 3.
    for (qsizetype i = 0; i < t.cells.size() && !r.Failed(); ++i) {
        if (t.cells[i] < t.min || t.cells[i] > t.max) {
            r.Fail("cells", QStringLiteral("row %1, column %2: %3 lies outside %4..%5")
                                .arg(i / t.columns + 1)
                                .arg(i % t.columns + 1)
                                .arg(Num(t.cells[i]), Num(t.min), Num(t.max)));
        }
    }
}

void ReadTable(JsonReader& r, ControlDesc& c) {
    TableDesc& t = c.table;
    // The dimensions come first because the labels and cells are measured against them. Both are
    // at least 1, so the division by columns in ReadTableCells cannot be by zero.
    t.rows = r.Int("rows", std::nullopt, 1, 100000);
    t.columns = r.Int("columns", std::nullopt, 1, 1000);
    if (r.Failed()) {
        return;
    }
    t.columnLabels = r.Strings("columnLabels", t.columns);
    while (t.columnLabels.size() < t.columns) {
        t.columnLabels.append(QString());
    }
    ReadRowLabels(r, t);
    t.precision = r.Int("precision", 2, 0, 15);
    t.min = r.Number("min", kLowest);
    t.max = r.Number("max", kHighest);
    t.columnWidth = r.Int("columnWidth", 0, 0, 10000);
    if (r.Failed()) {
        return;
    }
    if (t.min > t.max) {
        r.Fail("min", QStringLiteral("%1 is greater than \"max\" %2").arg(Num(t.min), Num(t.max)));
        return;
    }
    // Comes last, since the cells need the dimensions and a range already known to be in order.
    ReadTableCells(r, t);
}

// An axis range must be a real interval: a chart cannot map equal ends to pixels.
void ReadAxis(JsonReader& r, const char* minKey, const char* maxKey, double* lo, double* hi) {
    *lo = r.Number(minKey, *lo);
    *hi = r.Number(maxKey, *hi);
    // An end missing from the file keeps the value it came in with, so yMin 150 alone is compared
    // with the preset yMax of 100 and fails. The negated form refuses equal ends and NaN too.
    if (!r.Failed() && !(*lo < *hi)) {
        r.Fail(minKey,
               QStringLiteral("%1 must be lower than \"%2\" %3").arg(Num(*lo), maxKey, Num(*hi)));
    }
}

// The traces of a strip chart, or the legend entries of a graph (colour and label only).
void ReadTraces(JsonReader& r, const char* key, const char* item, bool required, bool lineKeys,
                ControlDesc& c) {
    const QJsonArray traces = r.Array(key, required);
    if (!r.Failed() && required && traces.isEmpty()) {
        r.Fail(key, QStringLiteral("must name at least one trace"));
    }
    for (qsizetype i = 0; i < traces.size() && !r.Failed(); ++i) {
        const QString where =
            QStringLiteral("%1, %2 %3").arg(r.Where(), QLatin1String(item)).arg(i + 1);
        if (!traces[i].isObject()) {
            r.FailAt(where, QStringLiteral("must be an object with \"color\" and \"label\""));
            return;
        }
        JsonReader tr(traces[i].toObject(), where, r.FaultSink());
        TraceDesc t;
        t.color = tr.Colour("color");
        t.label = tr.String("label", QString());
        // For a legend entry these keys stay unread, so RejectUnread below treats them like any
        // other key that does not belong there.
        if (lineKeys) {
            t.dashed = tr.Bool("dashed", false);
            t.emptyAtZero = tr.Bool("emptyAtZero", false);
            t.marks = tr.Bool("marks", false);
        }
        tr.RejectUnread();
        c.chart.traces.append(t);
    }
}

void ReadStripChart(JsonReader& r, ControlDesc& c) {
    ReadTraces(r, "traces", "trace", true, true, c);
    c.chart.pointsPerScreen = r.Int("pointsPerScreen", 100, 2, 1000000);
    // Read as a whole number although the field is a double, so the numbering of points starts on
    // a whole number.
    c.chart.xFirst = r.Int("xFirst", 0, -1000000, 1000000);
    ReadAxis(r, "yMin", "yMax", &c.chart.yMin, &c.chart.yMax);
    c.chart.yAutoscale = r.Bool("yAutoscale", false);
    c.chart.xLabel = r.String("xLabel", QString());
    c.chart.yLabel = r.String("yLabel", QString());
}

void ReadGraph(JsonReader& r, ControlDesc& c) {
    ReadAxis(r, "xMin", "xMax", &c.chart.xMin, &c.chart.xMax);
    ReadAxis(r, "yMin", "yMax", &c.chart.yMin, &c.chart.yMax);
    c.chart.xAutoscale = r.Bool("xAutoscale", false);
    c.chart.yAutoscale = r.Bool("yAutoscale", false);
    c.chart.xWholeTicks = r.Bool("xWholeTicks", false);
    c.chart.yMinSpan = r.Number("yMinSpan", 0.0);
    // Zero is allowed and sets no least span; an infinite one is refused because no axis could
    // cover it.
    if (!r.Failed() && !(c.chart.yMinSpan >= 0.0 && std::isfinite(c.chart.yMinSpan))) {
        r.Fail("yMinSpan", QStringLiteral("must be a number of 0 or more"));
    }
    ReadTraces(r, "legend", "legend entry", false, false, c);
    c.chart.xLabel = r.String("xLabel", QString());
    c.chart.yLabel = r.String("yLabel", QString());
}

} // namespace

// A kind that is not listed reads nothing. RejectUnread is not called on the control's own reader
// here, only on the nested ones.
void ReadKindKeys(JsonReader& r, ControlDesc& c) {
    switch (c.kind) {
    case CtrlKind::Numeric:
    case CtrlKind::NumDisplay:
    case CtrlKind::Slide:
    case CtrlKind::Bar:
        ReadNumeric(r, c);
        break;
    case CtrlKind::Ring:
        ReadRing(r, c);
        break;
    case CtrlKind::Led:
        c.onColor = r.Colour("onColor");
        c.offColor = r.Colour("offColor");
        // A led has the same 0/1 default as the other two-state kinds, so it goes on into their
        // case after its colours.
        [[fallthrough]];
    case CtrlKind::Toggle:
    case CtrlKind::CheckBox:
        c.defaultValue = r.Int("default", 0, 0, 1);
        break;
    case CtrlKind::String:
    case CtrlKind::TextDisplay:
    case CtrlKind::TextBox:
        ReadText(r, c);
        break;
    case CtrlKind::Table:
        ReadTable(r, c);
        break;
    case CtrlKind::StripChart:
        ReadStripChart(r, c);
        break;
    case CtrlKind::Graph:
        ReadGraph(r, c);
        break;
    case CtrlKind::Picture:
        c.image = r.String("image", QString());
        break;
    case CtrlKind::TextMessage: {
        const QString align = r.String("align", QStringLiteral("left"));
        const QStringList aligns{QStringLiteral("left"), QStringLiteral("center"),
                                 QStringLiteral("right")};
        // The position in the list is the stored code, 0 left, 1 centred, 2 right, so the order of
        // the names matters. An unknown name gives -1, which is reported below.
        c.align = static_cast<int>(aligns.indexOf(align));
        if (c.align < 0) {
            r.Fail(
                "align",
                QStringLiteral("must be \"left\", \"center\" or \"right\", not \"%1\"").arg(align));
        }
        break;
    }
    case CtrlKind::Command:
    case CtrlKind::Decoration:
        break;
    }
}

} // namespace ui
