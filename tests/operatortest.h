#pragma once

// What the operator does on the program's panels and what the panels show, for every test
// that starts the program: clicks and keys through Qt's test events on the widget the
// operator would hit, and readings through the user-interface layer.

#include "program/paneldefs.h"
#include "program/panelhandles.h"
#include "app/startup.h"
#include "link/linkstate.h"
#include "panels/panelswitch.h"
#include "tests/guard.h"
#include "tests/qtprint.h"
#include "ui/eventwait.h"
#include "ui/scriptedpopups.h"
#include "ui/userint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace programtest {

// While it lives: runs `step` every 5 ms while a callback of the program is busy in one of
// its loops (live loop, recording, monitoring), whose waits let the timer tick, until step
// returns true; the step is where the test acts as the operator in the middle of the
// loop (STOP, closing a panel, pulling the line). A step that has not come about within
// `seconds` fails the test, and the guard then ends the loop as STOP does and ends any
// dialog that is up, so the test goes on to its end instead of hanging. A step that never
// came about by the end of the guard's scope fails the test too.
class WhileBusy {
public:
    [[nodiscard]] explicit WhileBusy(std::function<bool()> step_, double seconds = 10.0)
        : step(std::move(step_)), limit(seconds), deadline(static_cast<qint64>(seconds * 1000)) {
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] { Tick(); });
        timer.start(5);
    }
    ~WhileBusy() {
        if (!done && !expired) {
            ADD_FAILURE() << "the step in the loop never came about";
        }
    }
    WhileBusy(const WhileBusy&) = delete;
    WhileBusy& operator=(const WhileBusy&) = delete;

private:
    void Tick() {
        if (step()) {
            done = true;
            timer.stop();
        } else if (deadline.hasExpired()) {
            expired = true;
            timer.stop();
            ADD_FAILURE() << "the step in the loop did not come about within " << limit << " s";
            link::transfer.poll = 0;
            testguard::EndModalDialogs();
        }
    }

    std::function<bool()> step;
    double limit;
    QDeadlineTimer deadline;
    QTimer timer;
    bool done = false;
    bool expired = false;
};

class OperatorTest : public testing::Test {
protected:
    // The program's start-up up to the sensor: every callback and contract, the panels
    // from the panel file in their places, the parameter panel and the scope on view.
    static void ShowProgramPanels(const QString& panelFile) {
        app::RegisterProgramCallbacks();
        uir::RegisterPanelContracts();
        ASSERT_TRUE(app::LoadAllPanels(panelFile)) << ui::LastLoadPanelError().toStdString();
        app::PlaceChildPanels();
        panels::ShowChildPanel(panels::PANEL_PARAMETERS);
        ui::DisplayPanel(program::panelHandles.datapanel);
        ui::DisplayPanel(program::panelHandles.mainpanel);
    }

    // Handles what is pending: widgets deleted later, the queued deliveries to callbacks.
    static void Flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 3; ++i) {
            ui::ProcessSystemEvents();
        }
    }

    // The part of a control the operator clicks or types into.
    static QWidget* Field(int panel, int control) {
        QWidget* c = ui::ControlWidget(panel, control);
        if (c == nullptr) {
            return nullptr;
        }
        if (auto* button = c->findChild<QPushButton*>()) {
            return button;
        }
        if (auto* box = c->findChild<QCheckBox*>()) {
            return box;
        }
        if (auto* combo = c->findChild<QComboBox*>()) {
            return combo;
        }
        if (auto* line = c->findChild<QLineEdit*>()) {
            return line;
        }
        return c;
    }

    // A mouse click in the middle of the control, and what it set going handled.
    static void Click(int panel, int control, Qt::MouseButton button = Qt::LeftButton) {
        QWidget* w = Field(panel, control);
        ASSERT_NE(w, nullptr) << "control " << control;
        QTest::mouseClick(w, button);
        Flush();
    }
    static void RightClick(int panel, int control) { Click(panel, control, Qt::RightButton); }

    // Types text into a text field (or a combo box's line) over what is there, then Enter.
    // A dimmed field takes no typing from the operator, so typing into one fails the test.
    static void Type(int panel, int control, const QString& text) {
        QWidget* w = Field(panel, control);
        auto* line = qobject_cast<QLineEdit*>(w);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            line = combo->lineEdit();
        }
        ASSERT_NE(line, nullptr) << "control " << control;
        ASSERT_TRUE(line->isEnabled()) << "control " << control << " is dimmed";
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        Flush();
    }

    // Types text into a table cell (column, row from 1) and presses Enter.
    static void TypeCell(int panel, int control, int column, int row, const QString& text) {
        QWidget* w = ui::ControlWidget(panel, control);
        ASSERT_NE(w, nullptr) << "control " << control;
        auto* view = w->findChild<QTableView*>();
        ASSERT_NE(view, nullptr) << "control " << control;
        view->setFocus();
        view->setCurrentIndex(view->model()->index(row - 1, column - 1));
        QTest::keyClick(view, Qt::Key_F2);
        auto* editor = view->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr) << "no editor on cell " << column << "," << row;
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        Flush();
    }

    // A key pressed on a selector (Down, Up, End ...), as the operator chooses with keys.
    static void Key(int panel, int control, Qt::Key key) {
        auto* combo = qobject_cast<QComboBox*>(Field(panel, control));
        ASSERT_NE(combo, nullptr) << "control " << control;
        combo->setFocus();
        QTest::keyClick(combo, key);
        Flush();
    }

    // Chooses a selector's item by its value with the arrow keys; a dimmed selector does not
    // move for the operator, so choosing on one fails the test.
    static void Choose(int panel, int control, int value) {
        auto* combo = qobject_cast<QComboBox*>(Field(panel, control));
        ASSERT_NE(combo, nullptr) << "control " << control;
        ASSERT_TRUE(combo->isEnabled()) << "control " << control << " is dimmed";
        const int target = combo->findData(value);
        ASSERT_GE(target, 0) << "no item with value " << value;
        while (combo->currentIndex() != target) {
            const int before = combo->currentIndex();
            Key(panel, control, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(combo->currentIndex(), before) << "the selector does not move";
        }
    }

    // A right click on the control, as the operator asks what it does: exactly one message,
    // the control's help text under its title. The texts are the operator's: \n a line
    // break, blanks at either end count.
    static void RightClickShowsHelp(ui::ScriptedPopups& popups, int panel, int control,
                                    const char* text, const char* title = "INFO!") {
        popups.clear();
        ASSERT_NO_FATAL_FAILURE(RightClick(panel, control));
        Flush();
        ASSERT_EQ(popups.shown().size(), 1) << "control " << control;
        const ui::ScriptedPopups::Shown& shown = popups.shown().first();
        EXPECT_EQ(shown.kind, ui::ScriptedPopups::Kind::Message);
        EXPECT_EQ(shown.title, QString::fromLatin1(title));
        EXPECT_EQ(shown.text, QString::fromLatin1(text));
    }

    static QString Text(int panel, int control) {
        QString text;
        EXPECT_EQ(ui::GetCtrlVal(panel, control, &text), 0) << "control " << control;
        return text;
    }
    static int Value(int panel, int control) {
        int value = -1;
        EXPECT_EQ(ui::GetCtrlVal(panel, control, &value), 0) << "control " << control;
        return value;
    }
    static double Number(int panel, int control) {
        double value = -1.0;
        EXPECT_EQ(ui::GetCtrlVal(panel, control, &value), 0) << "control " << control;
        return value;
    }

    // 1 or 0, as the layer keeps the attribute.
    static int Dimmed(int panel, int control) {
        return Attribute(panel, control, ui::attr::Dimmed);
    }
    static int Visible(int panel, int control) {
        return Attribute(panel, control, ui::attr::Visible);
    }
    static int Attribute(int panel, int control, int attribute) {
        int value = -1;
        EXPECT_EQ(ui::GetCtrlAttribute(panel, control, attribute, &value), 0)
            << "control " << control << ", attribute " << attribute;
        return value;
    }

    static QStringList ListLabels(int panel, int control) {
        QStringList labels;
        int count = 0;
        EXPECT_EQ(ui::GetNumListItems(panel, control, &count), 0);
        for (int i = 0; i < count; ++i) {
            QString label;
            ui::GetLabelFromIndex(panel, control, i, &label);
            labels << label;
        }
        return labels;
    }
};

} // namespace programtest
