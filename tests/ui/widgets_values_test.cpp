// Values and attributes of each kind, from the program's side and from the operator's.

#include "uitest.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace uitest;

// Exercises the controls of the main fixture panel, loaded afresh for each test, from two sides
// that follow different rules. The program's side sets and reads by control number, and its
// numbers and texts are taken even beyond the range or length in the file. The operator's side is
// played by QTest keys sent to the Qt widget inside the control, found by class or by the object
// name "field", and is held to those limits. Both sides meet in the same held value, so a test
// often acts on one and checks the other.
class Values : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Load also shows the panel by default; the visibility checks below depend on that, since
        // a control on a hidden panel is not visible to Qt either.
        main = Load(MAINF::Resource);
    }
    int main = 0;
};

TEST_F(Values, StartValuesComeFromTheFile) {
    int i = -1;
    double d = -1;
    QString s;
    // The type of the pointer decides the form in which the value is read: the same getter fills
    // an int, a double or a QString.
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::EditNo, &i), 0);
    EXPECT_EQ(i, 5);
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::EditTrigger, &i), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::SelectRAM, &i), 0);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::RadioInc, &i), 0);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::SlidePower, &i), 0);
    EXPECT_EQ(i, 500);
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::EditGrid, &d), 0);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::StringName, &s), 0);
    EXPECT_EQ(s, "abc");
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::DispRecFile, &s), 0);
    EXPECT_EQ(s, "file.dat");
    EXPECT_EQ(ui::GetCtrlVal(main, MAINF::DispStatus, &s), 0);
    EXPECT_EQ(s, "READY");
}

// The program's values are taken as they are: no range, no rounding to the digits shown.
TEST_F(Values, NumbersFromTheProgramAreNotHeldToTheRange) {
    // Values are set as double for all kinds, so one table covers numerics, rings and switches.
    // EditNo drops the fraction toward zero, so -2.9 becomes -2 and not -3, and it may stay
    // negative although its type is u16. The LED turns 5 into 1.
    const struct {
        int control;
        double set;
        double expect;
    } cases[] = {
        {MAINF::EditNo, 25, 25},         {MAINF::EditNo, 99, 99},       // range 0..30
        {MAINF::EditNo, 7.9, 7},         {MAINF::EditNo, -2.9, -2},     // u16: fraction dropped
        {MAINF::EditGrid, 2.25, 2.25},   {MAINF::EditGrid, -1e6, -1e6}, // double, precision 1
        {MAINF::SlidePower, 1500, 1500}, {MAINF::BarChRef, 5000, 5000},
        {MAINF::DispGF, 12.345, 12.345}, {MAINF::EditTrigger, 2, 2},
        {MAINF::SelectRAM, 0, 0},        {MAINF::RadioInc, 1, 1},
        {MAINF::LedTrig, 5, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ui::SetCtrlVal(main, c.control, c.set), 0) << c.control;
        // A value that no case expects, so a getter that wrote nothing would show.
        double got = -123;
        EXPECT_EQ(ui::GetCtrlVal(main, c.control, &got), 0);
        EXPECT_EQ(got, c.expect) << "control " << c.control << " set " << c.set;
    }
}

// A uint16_t reads the value toward zero and keeps its low 16 bits; an int toward zero.
TEST_F(Values, WholeNumberReadsTruncateTowardZero) {
    // -2.7 becomes -2, whose low 16 bits are 65534; 70000.9 becomes 70000, and 70000 - 65536 =
    // 4464. 1e12 does not fit an int, which stops at its maximum of 2147483647, while the uint16_t
    // still takes the low 16 bits, here 4096.
    const struct {
        double value;
        uint16_t u16;
        int i32;
    } cases[] = {
        {3.99, 3, 3},           {-0.5, 0, 0},
        {-1.0, 65535, -1},      {-2.7, 65534, -2},
        {65535, 65535, 65535},  {65536, 0, 65536},
        {70000.9, 4464, 70000}, {1e12, uint16_t(static_cast<long long>(1e12) & 0xFFFF), 2147483647},
    };
    for (const auto& c : cases) {
        // EditGrid holds doubles, so the fraction survives the set and is dropped by the read,
        // which is what is being tested. If the set failed, the reads would prove nothing, hence
        // the fatal check.
        ASSERT_EQ(ui::SetCtrlVal(main, MAINF::EditGrid, c.value), 0);
        uint16_t u = 1;
        int i = 1;
        EXPECT_EQ(ui::GetCtrlVal(main, MAINF::EditGrid, &u), 0);
        EXPECT_EQ(ui::GetCtrlVal(main, MAINF::EditGrid, &i), 0);
        EXPECT_EQ(u, c.u16) << c.value;
        EXPECT_EQ(i, c.i32) << c.value;
    }
}

TEST_F(Values, DisplaysShowTheirDigitsAndPlainText) {
    ui::SetCtrlVal(main, MAINF::DispGF, 87.349);
    auto* text = ui::ControlWidget(main, MAINF::DispGF)->findChild<QLabel*>("field");
    EXPECT_EQ(text->text(), "87.3");
    EXPECT_EQ(ui::SetCtrlAttribute(main, MAINF::DispGF, ui::attr::Precision, 2), 0);
    // Formatted anew from the 87.349 held; made from the "87.3" shown before, it would read
    // "87.30".
    EXPECT_EQ(text->text(), "87.35");
    ui::SetCtrlVal(main, MAINF::EditNo, 17);
    EXPECT_EQ(ui::ControlWidget(main, MAINF::EditNo)->findChild<QLineEdit*>()->text(), "17");

    // A sensor's text is shown as it came, never read as markup.
    EXPECT_EQ(ui::SetCtrlVal(main, MAINF::DispStatus, "<b>SENSOR</b> & co"), 0);
    auto* status = ui::ControlWidget(main, MAINF::DispStatus)->findChild<QLabel*>("field");
    // Left at its default, a QLabel guesses the format and would take the <b> for rich text.
    EXPECT_EQ(status->textFormat(), Qt::PlainText);
    EXPECT_EQ(status->text(), "<b>SENSOR</b> & co");
}

// A text display too narrow for its text ends it in "..." with the whole text as tool tip;
// the text it holds stays whole, and shows whole again where there is room.
TEST_F(Values, ATextDisplayTooNarrowEndsInAnEllipsis) {
    const QString name = QStringLiteral("LINE 4 GLOSS SENSOR ABOVE THE SECOND CONVEYOR, LEFT");
    ui::DisplayPanel(main);
    ASSERT_EQ(ui::SetCtrlVal(main, MAINF::DispStatus, name), 0);
    auto* field = ui::ControlWidget(main, MAINF::DispStatus)->findChild<QLabel*>("field");
    // A precondition and not a result: if the text fitted, the checks below would test nothing.
    ASSERT_LT(field->width(), field->fontMetrics().horizontalAdvance(name));
    EXPECT_TRUE(field->text().endsWith(QChar(0x2026))) << field->text().toStdString();
    // The ellipsis is the single character U+2026, so taking off one character must leave a true
    // beginning of the name.
    EXPECT_TRUE(name.startsWith(field->text().chopped(1)));
    EXPECT_EQ(field->toolTip(), name);
    QString held;
    ui::GetCtrlVal(main, MAINF::DispStatus, &held);
    EXPECT_EQ(held, name);

    // Widening the control alone brings the whole text back, without setting the value again, and
    // takes away the tool tip.
    ASSERT_EQ(ui::SetCtrlAttribute(main, MAINF::DispStatus, ui::attr::Width, 700), 0);
    EXPECT_EQ(field->text(), name);
    EXPECT_EQ(field->toolTip(), QString());
}

TEST_F(Values, TextsFromTheProgramAreKeptWhole) {
    // maxLength limits the operator, not the program.
    EXPECT_EQ(ui::SetCtrlVal(main, MAINF::StringName, "longer than five"), 0);
    QString s;
    ui::GetCtrlVal(main, MAINF::StringName, &s);
    EXPECT_EQ(s, "longer than five");
    EXPECT_EQ(ui::ResetTextBox(main, MAINF::DispRecFile, "C:/data/run 1.dat"), 0);
    ui::GetCtrlVal(main, MAINF::DispRecFile, &s);
    EXPECT_EQ(s, "C:/data/run 1.dat");
    // StringName holds text too, but ResetTextBox refuses its kind.
    EXPECT_EQ(ui::ResetTextBox(main, MAINF::StringName, "x"), ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::SetCtrlVal(main, MAINF::Header, "PELKO-Scope V4.7"), 0);
    ui::GetCtrlVal(main, MAINF::Header, &s);
    EXPECT_EQ(s, "PELKO-Scope V4.7");
}

TEST_F(Values, WrongTypesAndAddressesAreRefusedAndOutputsCleared) {
    // All three start with something other than empty or 0, so the checks at the end prove that a
    // refused read clears its output.
    int i = 77;
    QString s = "old";
    double d = 5;
    // The calls run while the array is being filled, in the order written, so all of them are done
    // before the first result is compared.
    const struct {
        int result;
        int expected;
    } cases[] = {
        {ui::SetCtrlVal(main, MAINF::EditNo, "12"), ui::UIE_BAD_VALUE},
        {ui::SetCtrlVal(main, MAINF::StringName, 12), ui::UIE_BAD_VALUE},
        {ui::SetCtrlVal(main, MAINF::ButtonGo, 1), ui::UIE_BAD_VALUE},
        {ui::SetCtrlVal(main, MAINF::EditTrigger, 7), ui::UIE_BAD_VALUE}, // no such item
        {ui::SetCtrlVal(main, MAINF::EditGrid, std::nan("")), ui::UIE_BAD_VALUE},
        {ui::SetCtrlVal(main, 99, 1), ui::UIE_NO_CONTROL},
        {ui::SetCtrlVal(main + 50, MAINF::EditNo, 1), ui::UIE_NO_PANEL},
        {ui::SetCtrlVal(main, MAINF::StringName, static_cast<const char*>(nullptr)),
         ui::UIE_BAD_VALUE},
        {ui::GetCtrlVal(main, MAINF::EditNo, &s), ui::UIE_BAD_VALUE},
        {ui::GetCtrlVal(main, MAINF::StringName, &i), ui::UIE_BAD_VALUE},
        {ui::GetCtrlVal(main, 99, &d), ui::UIE_NO_CONTROL},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        // The message names the row, counted from 0, because a failure would otherwise show just
        // two codes.
        EXPECT_EQ(cases[k].result, cases[k].expected) << "case " << k;
    }
    EXPECT_EQ(i, 0);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_EQ(d, 0);
    ui::GetCtrlVal(main, MAINF::EditTrigger, &i);
    EXPECT_EQ(i, 1); // a refused value leaves the ring as it was
}

TEST_F(Values, DimmedAndVisibleOnEveryKind) {
    // Relies on the control numbers running without a gap from ButtonGo to StringPlain. A number
    // without a control would give a null w, which is dereferenced below, and a control numbered
    // after StringPlain would not be covered.
    for (int control = MAINF::ButtonGo; control <= MAINF::StringPlain; ++control) {
        QWidget* w = ui::ControlWidget(main, control);
        int v = -1;
        EXPECT_EQ(ui::SetCtrlAttribute(main, control, ui::attr::Dimmed, 1), 0) << control;
        EXPECT_FALSE(w->isEnabled()) << control;
        EXPECT_EQ(ui::GetCtrlAttribute(main, control, ui::attr::Dimmed, &v), 0);
        EXPECT_EQ(v, 1);
        // Undone before the next check, as is the hiding below, so that each control ends enabled
        // and visible.
        ui::SetCtrlAttribute(main, control, ui::attr::Dimmed, 0);
        EXPECT_TRUE(w->isEnabled()) << control;
        EXPECT_EQ(ui::SetCtrlAttribute(main, control, ui::attr::Visible, 0), 0);
        EXPECT_FALSE(w->isVisible()) << control;
        EXPECT_EQ(ui::GetCtrlAttribute(main, control, ui::attr::Visible, &v), 0);
        EXPECT_EQ(v, 0);
        ui::SetCtrlAttribute(main, control, ui::attr::Visible, 1);
        EXPECT_TRUE(w->isVisible()) << control;
    }
    int v = 0;
    ui::GetCtrlAttribute(main, MAINF::ButtonDimmed, ui::attr::Dimmed, &v);
    EXPECT_EQ(v, 0); // the loop undimmed what the file dimmed
}

TEST_F(Values, AttributesAndTheirRefusals) {
    int v = 0;
    double d = 0;
    QString s;
    // The control's widget is a container; the colour and the text are found on the QPushButton
    // inside it.
    auto* go = ui::ControlWidget(main, MAINF::ButtonGo)->findChild<QPushButton*>();
    EXPECT_EQ(ui::GetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::CmdButtonColor, &v), 0);
    EXPECT_EQ(v, 0xE0E0E0);
    EXPECT_EQ(ui::SetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::CmdButtonColor, 0xFF0000), 0);
    EXPECT_EQ(ui::GetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::CmdButtonColor, &v), 0);
    EXPECT_EQ(v, 0xFF0000);
    // The colour reaches the button through its style sheet, written as #rrggbb in lower case.
    EXPECT_TRUE(go->styleSheet().contains("#ff0000"));
    EXPECT_EQ(ui::SetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::LabelText, "GO!"), 0);
    EXPECT_EQ(go->text(), "GO!");
    EXPECT_EQ(ui::GetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::LabelText, &s), 0);
    EXPECT_EQ(s, "GO!");

    // The refused minimum of 11 below depends on this: it lies above 10, but would not lie above
    // the file's 30.
    EXPECT_EQ(ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::Max, 10.0), 0);
    EXPECT_EQ(ui::GetCtrlAttribute(main, MAINF::EditNo, ui::attr::Max, &d), 0);
    EXPECT_EQ(d, 10);
    EXPECT_EQ(ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::Left, 200), 0);
    EXPECT_EQ(ui::ControlWidget(main, MAINF::EditNo)->x(), 200);
    EXPECT_EQ(ui::SetCtrlAttribute(main, MAINF::Banner, ui::attr::FrameColor, 0x0080FF), 0);
    EXPECT_EQ(ui::GetCtrlAttribute(main, MAINF::Banner, ui::attr::FrameColor, &v), 0);
    EXPECT_EQ(v, 0x0080FF);

    // Two codes are told apart. UIE_BAD_ATTRIBUTE means that the control has no such attribute,
    // like a button colour on a numeric or the unknown number 9999. UIE_BAD_VALUE means that the
    // attribute exists but the value has the wrong type or range, like a number for a label text,
    // 0.5 for a switch or a width of 0.
    const struct {
        int result;
        int expected;
    } refusals[] = {
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::CmdButtonColor, 0xFF0000),
         ui::UIE_BAD_ATTRIBUTE},
        {ui::SetCtrlAttribute(main, MAINF::EditNo, 9999, 1), ui::UIE_BAD_ATTRIBUTE},
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::Min, 11.0),
         ui::UIE_BAD_VALUE}, // above max
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::LabelText, 1), ui::UIE_BAD_VALUE},
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::Dimmed, 0.5), ui::UIE_BAD_VALUE},
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::TextBgColor, 0x2000000),
         ui::UIE_BAD_VALUE},
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::CtrlMode, 3), ui::UIE_BAD_VALUE},
        {ui::SetCtrlAttribute(main, MAINF::EditNo, ui::attr::Width, 0), ui::UIE_BAD_VALUE},
        {ui::SetCtrlAttribute(main, MAINF::ButtonGo, ui::attr::PointsPerScreen, 10),
         ui::UIE_BAD_ATTRIBUTE},
        {ui::GetCtrlAttribute(main, MAINF::EditNo, ui::attr::LabelText, &v), ui::UIE_BAD_VALUE},
    };
    for (size_t k = 0; k < std::size(refusals); ++k) {
        EXPECT_EQ(refusals[k].result, refusals[k].expected) << "case " << k;
    }
    EXPECT_EQ(ui::GetCtrlAttribute(main, MAINF::EditNo, ui::attr::Min, &d), 0);
    EXPECT_EQ(d, 0); // the refused minimum did not stick
}

// The operator cannot get a value outside the file's range into a numeric.
TEST_F(Values, OperatorEntriesAreHeldToTheRange) {
    auto* spin = ui::ControlWidget(main, MAINF::EditNo)->findChild<QAbstractSpinBox*>();
    // The keys go to the line edit inside the spin box, which is the widget that takes the typing.
    auto* line = spin->findChild<QLineEdit*>();
    spin->setFocus();
    line->selectAll();
    QTest::keyClicks(line, "45");
    // Enter is what applies the range: 45 becomes 30 in the held value and in the text alike.
    QTest::keyClick(line, Qt::Key_Return);
    int v = 0;
    ui::GetCtrlVal(main, MAINF::EditNo, &v);
    EXPECT_EQ(v, 30);
    EXPECT_EQ(line->text(), "30");

    line->selectAll();
    QTest::keyClicks(line, "-4x.5"); // no sign (min 0), no letters, no point (whole numbers)
    // Of "-4x.5" just the 4 and the 5 are accepted. The text may stand above the maximum while it
    // is being typed, and the Enter below brings it to 30 again.
    EXPECT_EQ(line->text(), "45");
    QTest::keyClick(line, Qt::Key_Return);
    ui::GetCtrlVal(main, MAINF::EditNo, &v);
    EXPECT_EQ(v, 30);

    // From 30 one step down gives 29.
    QTest::keyClick(line, Qt::Key_Down); // an arrow steps by the increment
    ui::GetCtrlVal(main, MAINF::EditNo, &v);
    EXPECT_EQ(v, 29);
    // Starts at the minimum, so the next step down has nowhere to go and the value stays 0.
    ui::SetCtrlVal(main, MAINF::EditNo, 0);
    QTest::keyClick(line, Qt::Key_Down);
    ui::GetCtrlVal(main, MAINF::EditNo, &v);
    EXPECT_EQ(v, 0);

    auto* grid = ui::ControlWidget(main, MAINF::EditGrid)->findChild<QLineEdit*>();
    grid->setFocus();
    grid->selectAll();
    QTest::keyClicks(grid, "3276.77"); // one digit after the point at most
    // The second 7 after the point is refused as it is typed, so no Enter is needed to see the
    // limit.
    EXPECT_EQ(grid->text(), "3276.7");
    grid->selectAll();
    // EditGrid takes the minus sign that EditNo refused, as its range reaches below zero.
    QTest::keyClicks(grid, "-1");
    QTest::keyClick(grid, Qt::Key_Return);
    double d = 0;
    ui::GetCtrlVal(main, MAINF::EditGrid, &d);
    EXPECT_EQ(d, -1);
}

TEST_F(Values, OperatorTextsAreHeldToTheMaximumLength) {
    auto* line = ui::ControlWidget(main, MAINF::StringName)->findChild<QLineEdit*>();
    line->setFocus();
    // Selecting all makes the first key replace the "abc" from the file; otherwise those three
    // characters would use up part of the five.
    line->selectAll();
    QTest::keyClicks(line, "abcdefgh");
    QString s;
    // Read without an Enter: a text control gives the program what has been typed so far.
    ui::GetCtrlVal(main, MAINF::StringName, &s);
    EXPECT_EQ(s, "abcde");
    // A longer text the program set may be shortened, never lengthened.
    ui::SetCtrlVal(main, MAINF::StringName, "1234567");
    // Puts the cursor behind the last character without selecting anything, so that Backspace
    // removes just that one.
    line->end(false);
    QTest::keyClick(line, Qt::Key_Backspace);
    // Backspace has left six characters, still more than five, so the x is refused.
    QTest::keyClicks(line, "x");
    ui::GetCtrlVal(main, MAINF::StringName, &s);
    EXPECT_EQ(s, "123456");
}

TEST_F(Values, PasswordFieldMasksEveryCharacter) {
    const int popup = Load(POPUPF::Resource);
    // The last two arguments are the character shown in place of the text and the greatest length.
    EXPECT_EQ(ui::ConvertToPasswordField(popup, POPUPF::StringEnterPW, u'*', 20), 0);
    auto* line = ui::ControlWidget(popup, POPUPF::StringEnterPW)->findChild<QLineEdit*>();
    line->setFocus();
    QTest::keyClicks(line, "secret");
    // Only the display is masked; the program reads the real text below.
    EXPECT_EQ(line->displayText(), "******");
    QString s;
    ui::GetCtrlVal(popup, POPUPF::StringEnterPW, &s);
    EXPECT_EQ(s, "secret");
    // Twenty more characters after the six of "secret" would make 26; the field stops at 20.
    QTest::keyClicks(line, "0123456789abcdefghij");
    ui::GetCtrlVal(popup, POPUPF::StringEnterPW, &s);
    EXPECT_EQ(s.size(), 20);
    // A numeric cannot be turned into a password field.
    EXPECT_EQ(ui::ConvertToPasswordField(main, MAINF::EditNo, u'*', 20), ui::UIE_BAD_VALUE);
}

TEST_F(Values, RingListOperations) {
    const int ring = MAINF::EditTrigger;
    int n = 0, v = 0;
    QString label;
    // Items go in before the given index, counted from 0, and -1 appends. Label and value are
    // separate: "EXT9" stands at index 1 and carries the value 9.
    EXPECT_EQ(ui::InsertListItem(main, ring, 1, "EXT9", 9), 0);
    EXPECT_EQ(ui::InsertListItem(main, ring, -1, "LAST", 10), 0);
    EXPECT_EQ(ui::GetNumListItems(main, ring, &n), 0);
    // Three items from the file and the two inserted.
    EXPECT_EQ(n, 5);
    EXPECT_EQ(ui::GetValueFromIndex(main, ring, 1, &v), 0);
    EXPECT_EQ(v, 9);
    EXPECT_EQ(ui::GetLabelFromIndex(main, ring, 4, &label), 0);
    EXPECT_EQ(label, "LAST");
    ui::GetCtrlVal(main, ring, &v);
    EXPECT_EQ(v, 1); // inserting does not change the choice
    // A ring is set by the value of an item and not by its index: 9 selects the item at index 1.
    EXPECT_EQ(ui::SetCtrlVal(main, ring, 9), 0);
    EXPECT_EQ(ui::ControlWidget(main, ring)->findChild<QComboBox*>()->currentText(), "EXT9");
    // Removes the items from index 3 on, two of the five; a count of -1 means all the rest.
    EXPECT_EQ(ui::DeleteListItem(main, ring, 3, -1), 0); // to the end
    ui::GetNumListItems(main, ring, &n);
    EXPECT_EQ(n, 3);
    // With the first item gone, "EXT9" moves up to index 0.
    EXPECT_EQ(ui::DeleteListItem(main, ring, 0, 1), 0);
    ui::GetLabelFromIndex(main, ring, 0, &label);
    EXPECT_EQ(label, "EXT9");

    // Two items are left by now, so the indexes 9 and 5 lie outside. The -1 that means the end
    // when inserting is no index to read from.
    EXPECT_EQ(ui::InsertListItem(main, ring, 9, "X", 1), ui::UIE_INDEX);
    EXPECT_EQ(ui::DeleteListItem(main, ring, 5, 1), ui::UIE_INDEX);
    EXPECT_EQ(ui::GetValueFromIndex(main, ring, -1, &v), ui::UIE_INDEX);
    EXPECT_EQ(ui::GetNumListItems(main, MAINF::EditNo, &n), ui::UIE_BAD_VALUE);
    // A plain string control has no list until ConvertToComboBox gives it one.
    EXPECT_EQ(ui::InsertListItem(main, MAINF::StringPlain, 0, "X", 0), ui::UIE_BAD_VALUE);
    EXPECT_EQ(ui::DeleteListItem(main, ring, 0, -1), 0);
    // An empty ring has no value at all, so reading it is an error and not a 0.
    EXPECT_EQ(ui::GetCtrlVal(main, ring, &v), ui::UIE_INDEX); // nothing left to choose
}

TEST_F(Values, ComboBoxListLeavesTheFieldAlone) {
    const int c = MAINF::StringPlain;
    // Set before the conversion, which has to carry the text over into the new field.
    ui::SetCtrlVal(main, c, "sensor-1");
    ASSERT_EQ(ui::ConvertToComboBox(main, c), 0);
    auto* combo = ui::ControlWidget(main, c)->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    QString s;
    ui::GetCtrlVal(main, c, &s);
    EXPECT_EQ(s, "sensor-1");
    // QComboBox makes the first item put into an empty list its current one, which would overwrite
    // the field; the text must survive that.
    EXPECT_EQ(ui::InsertListItem(main, c, -1, "10.0.0.7", 0), 0);
    // Index 0 puts this item in front of the one appended before, so it is the first label read
    // below.
    EXPECT_EQ(ui::InsertListItem(main, c, 0, "192.168.1.20", 0), 0);
    ui::GetCtrlVal(main, c, &s);
    EXPECT_EQ(s, "sensor-1");
    QString first;
    ui::GetLabelFromIndex(main, c, 0, &first);
    EXPECT_EQ(first, "192.168.1.20");
    ui::SetCtrlVal(main, c, "other");
    // Emptying the list must not empty the field along with it.
    EXPECT_EQ(ui::DeleteListItem(main, c, 0, -1), 0);
    int n = -1;
    ui::GetNumListItems(main, c, &n);
    EXPECT_EQ(n, 0);
    ui::GetCtrlVal(main, c, &s);
    EXPECT_EQ(s, "other");
    // The operator's Enter does not add the text to the list: the program keeps the list.
    combo->lineEdit()->setFocus();
    QTest::keyClicks(combo->lineEdit(), "x");
    // An editable QComboBox adds an entered text to its list by default, so a count of 0 shows
    // that this is switched off.
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    ui::GetNumListItems(main, c, &n);
    EXPECT_EQ(n, 0);
}

TEST_F(Values, TextMessagesMadeAtRunTime) {
    // The last two arguments are top and left, so 5, 15 appears as QPoint(15, 5) below.
    const int id = ui::NewCtrl(main, ui::CtrlKind::TextMessage, "", 5, 15);
    // Numbers given at run time lie above the last one in the file and so cannot clash with the
    // MAINF constants.
    EXPECT_GT(id, MAINF::StringPlain);
    EXPECT_EQ(ui::SetCtrlVal(main, id, "www.example.test"), 0);
    EXPECT_EQ(ui::SetCtrlAttribute(main, id, ui::attr::TextColor, 0xFFFFFF), 0);
    EXPECT_EQ(ui::SetCtrlAttribute(main, id, ui::attr::TextBgColor, ui::VAL_TRANSPARENT), 0);
    EXPECT_EQ(ui::SetCtrlAttribute(main, id, ui::attr::TextPointSize, 12), 0);
    QWidget* w = ui::ControlWidget(main, id);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->pos(), QPoint(15, 5));
    auto* text = w->findChild<QLabel*>();
    EXPECT_EQ(text->text(), "www.example.test");
    EXPECT_EQ(text->font().pointSize(), 12);
    // Text and point size were both set after the control was made with an empty text, so the
    // widget has to grow with each change.
    EXPECT_GE(w->width(), text->sizeHint().width()); // sized to its text
    // The first control is still there, so the second must get a number of its own.
    EXPECT_NE(ui::NewCtrl(main, ui::CtrlKind::TextMessage, "second", 20, 15), id);
    EXPECT_EQ(ui::DiscardCtrl(main, id), 0);
    EXPECT_EQ(ui::ControlWidget(main, id), nullptr);
    // A discarded number is unknown from then on; a second discard reports that and does nothing
    // else.
    EXPECT_EQ(ui::DiscardCtrl(main, id), ui::UIE_NO_CONTROL);
}

TEST_F(Values, PicturesShowImages) {
    QImage red(20, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    EXPECT_EQ(ui::DisplayImage(main, MAINF::Logo, red), 0);
    // Renders the control as it would be drawn. The centre pixel is compared because the picture
    // need not reach the edges of the control.
    const QImage shown = ui::ControlWidget(main, MAINF::Logo)->grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));

    QTemporaryDir dir;
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    // Fatal, because without a saved file the next check would fail for a reason unrelated to
    // loading.
    ASSERT_TRUE(blue.save(dir.filePath("logo5.png")));
    EXPECT_EQ(ui::DisplayImageFile(main, MAINF::Logo, dir.filePath("logo5.png")), 0);
    EXPECT_EQ(ui::DisplayImageFile(main, MAINF::Logo, dir.filePath("missing.png")), ui::UIE_FILE);
    // The file is readable here, so the refusal comes from the control, a numeric that cannot show
    // pictures.
    EXPECT_EQ(ui::DisplayImageFile(main, MAINF::EditNo, dir.filePath("logo5.png")),
              ui::UIE_BAD_VALUE);
}

} // namespace
