// The panel-file parser: what a good file turns into, and a clear message naming the
// place for every kind of malformed file.

#include "ui/paneldesc.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyCombination>

#include <gtest/gtest.h>

#include <functional>

namespace {

using ui::CtrlKind;

// Reads the fixture from the directory that the build passes in as a macro. EXPECT_TRUE is used
// because an ASSERT cannot stand in a function that returns a value. If the file does not open,
// the failure is recorded and the caller goes on with an empty text.
QByteArray FixtureText() {
    QFile file(QStringLiteral(PELKO_UI_FIXTURE_DIR "/fixture.uir"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Sets (or with an undefined value removes) the value at a path such as
// {"panels", 0, "controls", 3, "min"} inside a JSON document.
QJsonValue Patched(const QJsonValue& node, QVariantList path, const QJsonValue& value) {
    // The end of the path is reached, so the new value takes the place of the old node. Each level
    // hands its result back up, and the caller puts it into its own copy of the container.
    if (path.isEmpty()) {
        return value;
    }
    // The path is taken by value, so shortening it here leaves the caller's list as it was. The
    // type of the step picks the container: an int is an array index, anything else an object key.
    const QVariant step = path.takeFirst();
    if (step.typeId() == QMetaType::Int) {
        QJsonArray array = node.toArray();
        const int i = step.toInt();
        // Removal happens in the parent container, one step before the path runs out. Assigning an
        // undefined value to an array element would store null and keep the array's length.
        if (path.isEmpty() && value.isUndefined()) {
            array.removeAt(i);
        } else {
            // The index must already exist, because operator[] does not make an array grow.
            array[i] = Patched(array[i], path, value);
        }
        return array;
    }
    QJsonObject object = node.toObject();
    const QString key = step.toString();
    if (path.isEmpty() && value.isUndefined()) {
        object.remove(key);
    } else {
        // A key that is not there yet is created, which lets a row add an unknown or misspelt key
        // such as "defualt" as well as change a known one.
        object[key] = Patched(object[key], path, value);
    }
    return object;
}

// Starts from a fresh copy of the fixture on each call, so changes do not add up and the resulting
// document differs from the good file in just one place.
QByteArray WithChange(const QVariantList& path, const QJsonValue& value) {
    const QJsonObject root = QJsonDocument::fromJson(FixtureText()).object();
    return QJsonDocument(Patched(root, path, value).toObject()).toJson();
}

// Paths into the fixture: panel 1 is MAINF, its controls in file order.
QVariantList Ctrl(int index, const QString& key) {
    // The index is the zero-based position in the file, not the control's id. Ctrl(3, "min")
    // reaches the fourth control, which the messages call "control 4 (EditNo)" because its id is
    // 4.
    return {QStringLiteral("panels"), 0, QStringLiteral("controls"), index, key};
}
// Leads to the first control of the second panel, the table in CHILDF, which the good-file test
// reaches as resource 2, control 1.
QVariantList Table(const QString& key) {
    return {QStringLiteral("panels"), 1, QStringLiteral("controls"), 0, key};
}
// Leads into the third panel, resource 3: index 0 is the strip chart and index 1 the graph.
QVariantList Chart(int index, const QString& key) {
    return {QStringLiteral("panels"), 2, QStringLiteral("controls"), index, key};
}
QVariantList Panel(int index, const QString& key) {
    return {QStringLiteral("panels"), index, key};
}

// The brackets turn the text into a one-element array, so it may hold a plain value as well as an
// object or array. Text that is not valid JSON gives an undefined value, which Change would then
// treat as a removal; a typing error in a row can therefore test the wrong fault.
QJsonValue Json(const char* text) {
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().first();
}

TEST(PanelFile, GoodFileGivesEveryPanelAndControl) {
    ui::PanelFileDesc file;
    QString error;
    // ASSERT, because the checks that follow index into the panels and use the pointers found in
    // them.
    ASSERT_TRUE(ui::ParsePanelFile(FixtureText(), &file, &error)) << error.toStdString();
    ASSERT_EQ(file.panels.size(), 5);
    ASSERT_EQ(file.FindResource(6), nullptr);

    // Lookup goes by the resource number written in the file. MAINF has resource 1 but stands at
    // index 0 of the panel list.
    const ui::PanelDesc* main = file.FindResource(1);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->constant, "MAINF");
    EXPECT_EQ(main->title, "Fixture Main");
    EXPECT_EQ(main->callback, "CBF_MAINF");
    EXPECT_EQ(main->background, 0xF0F0F0);
    EXPECT_EQ(main->width, 640);

    const ui::ControlDesc* go = main->FindControl(1);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->kind, CtrlKind::Command);
    // Key and modifiers are kept as one combined integer, the form that ParseShortcut gives too.
    EXPECT_EQ(go->shortcutKey, QKeyCombination(Qt::Key_F11).toCombined());
    EXPECT_TRUE(go->visible);
    EXPECT_FALSE(go->dimmed);
    EXPECT_EQ(go->mode, ui::MODE_NORMAL);
    EXPECT_TRUE(main->FindControl(19)->dimmed);

    const ui::ControlDesc* no = main->FindControl(4);
    // Several rows of the malformed table build on this control: its u16 data, its range 0..30 and
    // its name all turn up in the expected messages.
    EXPECT_EQ(no->numeric.data, ui::NumData::U16);
    EXPECT_EQ(no->numeric.min, 0);
    EXPECT_EQ(no->numeric.max, 30);
    EXPECT_EQ(no->numeric.precision, 0); // whole-number data shows no decimals by default
    EXPECT_EQ(no->defaultValue, 5);

    const ui::ControlDesc* ring = main->FindControl(5);
    ASSERT_EQ(ring->items.size(), 3);
    // The items keep their file order, and the default below is compared with an item's value, not
    // with its position.
    EXPECT_EQ(ring->items[2].label, "EXT1");
    EXPECT_EQ(ring->items[2].value, 2);
    EXPECT_EQ(ring->defaultValue, 1);

    EXPECT_EQ(main->FindControl(6)->maxLength, 5);
    EXPECT_EQ(main->FindControl(6)->defaultText, "abc");
    EXPECT_EQ(main->FindControl(7)->mode, ui::MODE_INDICATOR);
    EXPECT_EQ(main->FindControl(9)->onColor, 0x00FF00);
    EXPECT_EQ(main->FindControl(17)->name, QString());
    EXPECT_EQ(main->FindControl(18)->mode, ui::MODE_HOT);
    EXPECT_DOUBLE_EQ(main->FindControl(18)->numeric.max, 3276.7);

    const ui::TableDesc& t = file.FindResource(2)->FindControl(1)->table;
    EXPECT_EQ(t.rows, 4);
    EXPECT_EQ(t.columns, 3);
    EXPECT_EQ(t.rowLabels, QStringList({"0", "1", "2", "3"}));
    EXPECT_EQ(t.columnLabels, QStringList({"NORM", "N TOL", "INT"}));
    ASSERT_EQ(t.cells.size(), 12);
    // Cells are stored row after row: with 3 columns, row 2, column 3 is index (2 - 1) * 3 + (3 -
    // 1) = 5.
    EXPECT_EQ(t.cells[5], 6); // row 2, column 3

    const ui::ChartDesc& strip = file.FindResource(3)->FindControl(1)->chart;
    ASSERT_EQ(strip.traces.size(), 3);
    EXPECT_EQ(strip.traces[0].color, 0xFF0000);
    EXPECT_EQ(strip.pointsPerScreen, 5);
    EXPECT_EQ(strip.yMax, 1000);
    const ui::ChartDesc& graph = file.FindResource(3)->FindControl(2)->chart;
    EXPECT_EQ(graph.xMax, 2100);
    EXPECT_FALSE(graph.xAutoscale);
}

// Gives just enough keys for a valid file, so that each value checked below comes from a default.
// The rule for a default may depend on the kind and on other keys of the same control.
TEST(PanelFile, MissingKeysTakeTheirDefaults) {
    ui::PanelFileDesc file;
    QString error;
    const QByteArray text = R"({"format": "pelko-panels", "version": 1, "panels": [
        {"resource": 9, "constant": "P", "width": 10, "height": 10, "controls": [
          {"id": 1, "kind": "numeric", "top": 0, "left": 0},
          {"id": 2, "kind": "numeric", "data": "u16", "min": 5, "max": 9, "top": 0, "left": 0},
          {"id": 3, "kind": "table", "rows": 2, "columns": 2, "top": 0, "left": 0},
          {"id": 4, "kind": "ring", "top": 0, "left": 0,
           "items": [{"label": "A", "value": 7}, {"label": "B", "value": 3}]}]}]})";
    ASSERT_TRUE(ui::ParsePanelFile(text, &file, &error)) << error.toStdString();
    const ui::PanelDesc& p = file.panels[0];
    // Without "data" a numeric shows two decimals, unlike the u16 control of the fixture, which
    // shows none.
    EXPECT_EQ(p.FindControl(1)->numeric.precision, 2);
    EXPECT_EQ(p.FindControl(1)->defaultValue, 0);
    EXPECT_EQ(p.FindControl(1)->width, 0);
    // A default of 0 outside the range starts the control at its minimum.
    EXPECT_EQ(p.FindControl(2)->defaultValue, 5);
    // Row labels count from 1 when the key is left out. The fixture's table, by contrast, is
    // labelled from 0.
    EXPECT_EQ(p.FindControl(3)->table.rowLabels, QStringList({"1", "2"}));
    // 2 rows of 2 columns give four cells, each starting at 0.
    EXPECT_EQ(p.FindControl(3)->table.cells, QList<double>(4, 0.0));
    // A ring starts at the value of its first item, here 7. It is neither 0, which no item has,
    // nor the lowest value, 3.
    EXPECT_EQ(p.FindControl(4)->defaultValue, 7);
}

// One faulty file and what the parser must say about it. The text is a function, so the fixture is
// read when the test runs and not while the tests are being registered. The description also
// becomes the test's name.
struct Malformed {
    const char* what;
    std::function<QByteArray()> text;
    const char* message; // a part of the error text that must appear
};

// GoogleTest finds this through the namespace of the type, so it must stay beside Malformed.
// Without it a parameter would be printed as raw bytes.
void PrintTo(const Malformed& m, std::ostream* out) {
    *out << m.what;
}

class PanelFileErrors : public testing::TestWithParam<Malformed> {};

// Runs once for each row of the table below. Only a part of the message is compared, so the
// wording around it may change, but the place and the fault named in the row must appear.
TEST_P(PanelFileErrors, NamePlaceAndFault) {
    QString error;
    ui::PanelFileDesc file;
    file.panels.append(ui::PanelDesc{}); // must stay untouched on failure
    EXPECT_FALSE(ui::ParsePanelFile(GetParam().text(), &file, &error));
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().message)))
        << "got: " << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1Char('\n'))) << "the message is one line";
    // Still the one panel put in above: a failed parse has neither added panels to the caller's
    // description nor cleared it.
    EXPECT_EQ(file.panels.size(), 1);
}

// Builds the function that a row stores. It captures copies, since it is called long after the
// arguments are gone, and the fixture is patched only at that call.
auto Change(QVariantList path, QJsonValue value) {
    return [=] { return WithChange(path, value); };
}
// An undefined value is the sign for removal that Patched looks for at the last step of the path.
auto Remove(QVariantList path) {
    return Change(path, QJsonValue(QJsonValue::Undefined));
}

// Each row puts one fault into the good fixture or gives a short text of its own. The paths count
// from 0 and the messages from 1: removing the id at Ctrl(3, "id") is reported for "control #4",
// by position because no id is left, while other faults in that control name it by id and name.
// The messages quote fixture values, such as the maximum in "31 lies outside 0..30", so a change
// to the fixture's order, names or ranges needs the matching rows changed too.
INSTANTIATE_TEST_SUITE_P(
    Table, PanelFileErrors,
    testing::Values(
        Malformed{"broken JSON", [] { return FixtureText().left(300); }, "line "},
        Malformed{"JSON syntax, line number", [] { return QByteArray("{\n\"format\": ,\n}"); },
                  "line 2, column"},
        Malformed{"not an object", [] { return QByteArray("[1, 2]"); }, "one JSON object"},
        Malformed{"wrong format", Change({"format"}, "other"),
                  "\"format\" must be \"pelko-panels\""},
        Malformed{"newer version", Change({"version"}, 2), "2 is not supported"},
        Malformed{"no panels", Remove({"panels"}), "top level: \"panels\" is missing"},
        Malformed{"unknown top key", Change({"panel"}, 1), "top level: unknown key \"panel\""},
        // A name from the file is quoted with its control characters as escapes, so that
        // the message stays one line.
        Malformed{"unknown key with a line break", Change({"pan\nel\x1b"}, 1),
                  "top level: unknown key \"pan\\nel\\x1b\""},
        Malformed{"panel without resource", Remove(Panel(0, "resource")),
                  "panel #1: \"resource\" is missing"},
        Malformed{"resource as text", Change(Panel(0, "resource"), "8"),
                  "\"resource\" must be a whole number"},
        Malformed{"fractional size", Change(Panel(1, "width"), 10.5),
                  "panel 2 (CHILDF): \"width\" must be a whole number"},
        Malformed{"duplicate resource", Change(Panel(2, "resource"), 1),
                  "resource number 1 is used twice"},
        Malformed{"duplicate constant", Change(Panel(2, "constant"), "MAINF"),
                  "constant \"MAINF\" is used twice"},
        Malformed{"control without id", Remove(Ctrl(3, "id")),
                  "panel 1 (MAINF), control #4: \"id\" is missing"},
        Malformed{"control id 0", Change(Ctrl(3, "id"), 0),
                  "\"id\" must be a whole number of at least 1"},
        Malformed{"duplicate id", Change(Ctrl(3, "id"), 2), "control number 2 is used twice"},
        Malformed{"duplicate name", Change(Ctrl(3, "name"), "ButtonGo"),
                  "control name \"ButtonGo\" is used twice"},
        Malformed{"unknown kind", Change(Ctrl(0, "kind"), "buton"),
                  "control 1 (ButtonGo): \"kind\" unknown kind \"buton\""},
        Malformed{"kind not a string", Change(Ctrl(0, "kind"), 3), "\"kind\" must be a string"},
        Malformed{"misspelt key", Change(Ctrl(3, "defualt"), 3),
                  "control 4 (EditNo): unknown key \"defualt\" for a control of kind \"numeric\""},
        Malformed{"key of another kind", Change(Ctrl(3, "items"), QJsonArray()),
                  "unknown key \"items\" for a control of kind \"numeric\""},
        Malformed{"missing position", Remove(Ctrl(0, "top")), "\"top\" is missing"},
        Malformed{"colour too short", Change(Ctrl(9, "color"), "#12345"),
                  "\"color\" must be a colour"},
        Malformed{"colour by name", Change(Panel(0, "background"), "red"),
                  "\"background\" must be a colour"},
        Malformed{"colour not hex", Change(Ctrl(8, "onColor"), "#GG0000"),
                  "\"onColor\" must be a colour"},
        Malformed{"min above max", Change(Ctrl(3, "min"), 31),
                  "\"min\" 31 is greater than \"max\" 30"},
        Malformed{"default out of range", Change(Ctrl(3, "default"), 31),
                  "\"default\" 31 lies outside 0..30"},
        Malformed{"fraction in u16", Change(Ctrl(3, "default"), 2.5), "whole number for u16 data"},
        Malformed{"u16 beyond 65535", Change(Ctrl(12, "max"), 70000),
                  "70000 does not fit u16 data"},
        Malformed{"unknown data", Change(Ctrl(3, "data"), "float"), "\"data\" must be \"u16\""},
        Malformed{"zero increment", Change(Ctrl(17, "increment"), 0),
                  "\"increment\" must be a positive"},
        Malformed{"precision too large", Change(Ctrl(6, "precision"), 40),
                  "\"precision\" must be a whole number from 0 to 15"},
        Malformed{"ring values twice", Change(Ctrl(4, "items"), Json(R"([{"label": "A", "value": 1},
                                                              {"label": "B", "value": 1}])")),
                  "item 2: value 1 is given to an earlier item too"},
        Malformed{"ring default not an item", Change(Ctrl(4, "default"), 7),
                  "\"default\" 7 is not the value of any item"},
        Malformed{"ring item without label", Change(Ctrl(4, "items"), Json(R"([{"value": 1}])")),
                  "item 1: \"label\" is missing"},
        Malformed{"ring item not an object", Change(Ctrl(4, "items"), Json("[1]")),
                  "item 1: must be an object"},
        Malformed{"toggle default 2", Change(Ctrl(2, "default"), 2),
                  "\"default\" must be a whole number from 0 to 1"},
        Malformed{"text longer than maxLength", Change(Ctrl(5, "default"), "abcdef"),
                  "\"default\" is longer than \"maxLength\" 5"},
        Malformed{"table without rows", Remove(Table("rows")), "\"rows\" is missing"},
        Malformed{"table cells short a row",
                  Change(Table("cells"), Json(R"({"rows": [[1, 2, 3]]})")),
                  "has 1 rows, the table 4"},
        Malformed{"table cell row too short",
                  Change(Table("cells"), Json(R"({"rows": [[1,2,3],[4,5],[7,8,9],[1,1,1]]})")),
                  "row 2 must be an array of 3 numbers"},
        Malformed{"table cell out of range", Change(Table("cells"), Json(R"({"default": 1001})")),
                  "row 1, column 1: 1001 lies outside 0..1000"},
        Malformed{"table cells with both forms",
                  Change(Table("cells"), Json(R"({"default": 1, "rows": []})")),
                  "exactly one of \"default\" and \"rows\""},
        Malformed{"too many headings", Change(Table("columnLabels"), Json(R"(["a","b","c","d"])")),
                  "\"columnLabels\" has 4 entries, at most 3 fit"},
        Malformed{"row labels by other rule", Change(Table("rowLabels"), "index1"),
                  "\"rowLabels\" must be an array of strings or \"index0\""},
        Malformed{"strip chart without traces", Change(Chart(0, "traces"), QJsonArray()),
                  "\"traces\" must name at least one trace"},
        Malformed{"trace colour", Change(Chart(0, "traces"), Json(R"([{"color": "blue"}])")),
                  "trace 1: \"color\" must be a colour"},
        Malformed{"strip chart empty range", Change(Chart(0, "yMin"), 1000),
                  "\"yMin\" 1000 must be lower than \"yMax\" 1000"},
        Malformed{"graph x range inverted", Change(Chart(1, "xMin"), 3000),
                  "control 2 (GraphCalib): \"xMin\" 3000 must be lower than \"xMax\" 2100"},
        Malformed{"unknown shortcut", Change(Ctrl(0, "shortcut"), "F99"),
                  "\"shortcut\" \"F99\" is not a key this program binds"},
        Malformed{"unknown mode", Change(Ctrl(0, "mode"), "fast"), "\"mode\" must be \"normal\""},
        Malformed{"visible as text", Change(Ctrl(0, "visible"), "yes"),
                  "\"visible\" must be true or false"}),
    [](const testing::TestParamInfo<Malformed>& param) {
        // GoogleTest accepts only letters, digits and underscores here, so "control id 0" becomes
        // "control_id_0". Names must also be unique: two descriptions that differ only in
        // punctuation would clash.
        std::string name;
        for (const char c : std::string(param.param.what)) {
            // The cast matters because std::isalnum is undefined for negative values, which a
            // plain char can hold.
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The parser sees only text, so the reading function has to add the file to the message. It gives
// the name without its directory.
TEST(PanelFile, ReadingNamesTheFile) {
    QString error;
    ui::PanelFileDesc file;
    EXPECT_FALSE(ui::ReadPanelFile(QStringLiteral("/nonexistent/NoSuch.uir"), &file, &error));
    EXPECT_TRUE(error.startsWith("NoSuch.uir: cannot be read")) << error.toStdString();

    // Uses the same description and error text again after the failure, so a failed read must not
    // spoil the next one.
    ASSERT_TRUE(
        ui::ReadPanelFile(QStringLiteral(PELKO_UI_FIXTURE_DIR "/fixture.uir"), &file, &error));
    // The directory is kept without the file name and without a slash at the end.
    EXPECT_EQ(file.directory, QStringLiteral(PELKO_UI_FIXTURE_DIR));
}

// The loop relies on the kinds being numbered without gaps from Numeric to TextMessage. A kind
// added outside these two ends would not be checked here.
TEST(PanelFile, KindNamesRoundTrip) {
    for (int k = int(CtrlKind::Numeric); k <= int(CtrlKind::TextMessage); ++k) {
        const QString name = ui::CtrlKindName(CtrlKind(k));
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(ui::CtrlKindFromName(name), CtrlKind(k)) << name.toStdString();
    }
    // The names are those written in panel files and need not match the enumerators.
    EXPECT_EQ(ui::CtrlKindName(CtrlKind::TextMessage), "textmsg");
    // Upper and lower case count: the name in a file is "numeric", so "Numeric" finds no kind.
    EXPECT_FALSE(ui::CtrlKindFromName(u"Numeric").has_value());
}

// Case and blanks around the plus sign do not matter, and function keys run from F1 to F35. A
// leading zero, a repeated or unknown modifier, a missing key and more than one letter are all
// refused.
TEST(PanelFile, Shortcuts) {
    const struct {
        const char* text;
        QKeyCombination key; // Key_unknown: not accepted
    } cases[] = {
        {"F9", Qt::Key_F9},
        {"f12", Qt::Key_F12},
        {"F35", Qt::Key_F35},
        {"Ctrl+S", QKeyCombination(Qt::ControlModifier, Qt::Key_S)},
        {"shift + F1", QKeyCombination(Qt::ShiftModifier, Qt::Key_F1)},
        {"Ctrl+Alt+7", QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_7)},
        {"PgUp", Qt::Key_PageUp},
        {"Escape", Qt::Key_Escape},
        {"F0", Qt::Key_unknown},
        {"F36", Qt::Key_unknown},
        {"F09", Qt::Key_unknown},
        {"Ctrl+Ctrl+S", Qt::Key_unknown},
        {"Hyper+S", Qt::Key_unknown},
        {"Ctrl+", Qt::Key_unknown},
        {"", Qt::Key_unknown},
        {"SS", Qt::Key_unknown},
    };
    for (const auto& c : cases) {
        // ParseShortcut returns 0 for a text it refuses, so the table's Key_unknown is turned into
        // 0. Otherwise the modifier bits are joined with the key: Ctrl+S is 0x04000000 | 0x53 =
        // 0x04000053.
        const int expected = c.key.key() == Qt::Key_unknown ? 0 : c.key.toCombined();
        EXPECT_EQ(ui::ParseShortcut(QString::fromUtf8(c.text)), expected) << c.text;
    }
}

} // namespace
