// The function keys act on what the screen shows: a value typed into a teach-table cell,
// a numeric field or chosen in a selector and not yet entered counts before SEND (F9),
// GET (F10), GO (F11) or STOP (F12) acts, as it does before a click on their buttons.

#include "tests/programfixture.h"

#include "panels/transferline.h"
#include "sim/memory.h"

#include <QAbstractItemView>

namespace {

using namespace programtest;

enum class Where { Cell, Numeric, Selector };

// Where the operator is typing (teach-table row 0 NORM, MAXVEC-No., TRIGGER), what the
// sensor holds there, and what is typed.
struct Entry {
    const char* name;
    Where where;
    int sensorValue; // before: the set the line check read
    int typed;
};

// The value the panel holds for the entry.
int PanelValue(Where where) {
    const program::PanelHandles& h = program::panelHandles;
    if (where == Where::Cell) {
        double v = -1;
        ui::GetTableCellVal(h.ttpanel, uir::TTP::TeachTable, ui::MakePoint(1, 1), &v);
        return static_cast<int>(v);
    }
    int v = -1;
    ui::GetCtrlVal(h.parapanel,
                   where == Where::Numeric ? uir::PARAP::EditMaxNo : uir::PARAP::EditTrigger, &v);
    return v;
}

// What the sensor's RAM holds for the entry.
int SensorWord(const sim::Sensor& s, Where where) {
    const sim::SensorMemory& ram = s.Model().ram;
    switch (where) {
    case Where::Cell:
        return ram.teach[0];
    case Where::Numeric:
        return ram.para[sim::PARA_MAXNO];
    default:
        return ram.para[sim::PARA_TRIGGER];
    }
}

const Entry entries[] = {
    {"table cell", Where::Cell, 652, 5},
    {"numeric field", Where::Numeric, 8, 3},
    {"selector", Where::Selector, sim::TRIG_CONT, sim::TRIG_SELF},
};

class FunctionKeys : public ProgramTest {
protected:
    // The sensor's set before the line check: NORM/INT evaluation, MAXVEC-No. 8, TRIGGER
    // CONT, NORM 652 in row 0.
    void ConnectToKnownSet() {
        sim::SensorMemory& ram = sensor->Model().ram;
        ram.para[sim::PARA_EVALMODE] = 0;
        ram.para[sim::PARA_MAXNO] = 8;
        ram.para[sim::PARA_DIGITALOUT] = 1;
        ram.para[sim::PARA_TRIGGER] = sim::TRIG_CONT;
        ram.para[sim::PARA_EXTTEACH] = 0;
        ram.teach[0] = 652;
        Connect();
        ui::SetCtrlVal(h().mainpanel, uir::MAINP::DispLastTransfer, QString());
    }

    static QTableView* TeachView() {
        return ui::ControlWidget(h().ttpanel, uir::TTP::TeachTable)->findChild<QTableView*>();
    }

    // Starts typing text into the field without Enter; returns the widget with the focus.
    QWidget* StartTyping(const Entry& e) {
        if (e.where == Where::Cell) {
            Click(h().mainpanel, uir::MAINP::ButtonTeachTable);
            QTableView* view = TeachView();
            view->setFocus();
            view->setCurrentIndex(view->model()->index(0, 0));
            QTest::keyClick(view, Qt::Key_F2);
            auto* editor = view->viewport()->findChild<QLineEdit*>();
            EXPECT_NE(editor, nullptr);
            if (editor == nullptr) {
                return view;
            }
            editor->selectAll();
            QTest::keyClicks(editor, QString::number(e.typed));
            return editor;
        }
        if (e.where == Where::Numeric) {
            auto* line = qobject_cast<QLineEdit*>(Field(h().parapanel, uir::PARAP::EditMaxNo));
            line->setFocus();
            line->selectAll();
            QTest::keyClicks(line, QString::number(e.typed));
            return line;
        }
        // The selector's list open, the highlight moved to the next item, not yet taken.
        auto* combo = qobject_cast<QComboBox*>(Field(h().parapanel, uir::PARAP::EditTrigger));
        combo->setFocus();
        combo->showPopup();
        QAbstractItemView* list = combo->view();
        EXPECT_TRUE(ui::WaitUntil([&] { return list->isVisible(); }, 5.0));
        QTest::keyClick(list, Qt::Key_Down);
        return list;
    }

    void PressKey(QWidget* focus, Qt::Key key) {
        QTest::keyClick(focus, key);
        Flush();
    }

    // The operator moves on to another field of the same panel: an entry still under way
    // would end now, with what was typed into it.
    void LeaveField(const Entry& e) {
        QWidget* other = e.where == Where::Cell ? Field(h().ttpanel, uir::TTP::EditNo)
                                                : Field(h().parapanel, uir::PARAP::EditHold);
        other->activateWindow();
        other->setFocus();
        ASSERT_TRUE(ui::WaitUntil(
            [&] {
                other->setFocus();
                return other->hasFocus();
            },
            5.0));
        Flush();
    }
};

// F9: the sensor gets the value typed, and the line says it was sent.
TEST_F(FunctionKeys, SendTakesTheEntryUnderWay) {
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        ConnectToKnownSet();
        ASSERT_EQ(PanelValue(e.where), e.sensorValue);
        QWidget* focus = StartTyping(e);
        PressKey(focus, Qt::Key_F9);
        EXPECT_EQ(SensorWord(*sensor, e.where), e.typed);
        EXPECT_EQ(PanelValue(e.where), e.typed);
        EXPECT_TRUE(Text(h().mainpanel, uir::MAINP::DispLastTransfer).startsWith("Sent to RAM"))
            << Text(h().mainpanel, uir::MAINP::DispLastTransfer).toStdString();
        LeaveField(e);
    }
}

// F10: the entry is taken first, and then the sensor's set replaces it on the screen and
// in the panel: nothing typed before comes back when the operator moves on.
TEST_F(FunctionKeys, GetReplacesTheEntryUnderWayForGood) {
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        ConnectToKnownSet();
        QWidget* focus = StartTyping(e);
        PressKey(focus, Qt::Key_F10);
        EXPECT_TRUE(Text(h().mainpanel, uir::MAINP::DispLastTransfer).startsWith("Read from RAM"))
            << Text(h().mainpanel, uir::MAINP::DispLastTransfer).toStdString();
        EXPECT_EQ(PanelValue(e.where), e.sensorValue);
        LeaveField(e);
        EXPECT_EQ(PanelValue(e.where), e.sensorValue);
        EXPECT_EQ(SensorWord(*sensor, e.where), e.sensorValue); // nothing was sent
        if (e.where == Where::Numeric) {
            auto* line = qobject_cast<QLineEdit*>(Field(h().parapanel, uir::PARAP::EditMaxNo));
            EXPECT_EQ(line->text(), "8");
        }
    }
}

// F11 and F12: the live loop and its stop take the entry as well; while GO runs, the
// panel holds what the screen shows (the scope's band reads the cells as they stand).
TEST_F(FunctionKeys, GoAndStopTakeTheEntryUnderWay) {
    for (const Entry& e : entries) {
        for (Qt::Key key : {Qt::Key_F11, Qt::Key_F12}) {
            SCOPED_TRACE(std::string(e.name) + (key == Qt::Key_F11 ? " F11" : " F12"));
            ConnectToKnownSet();
            QWidget* focus = StartTyping(e);
            int duringLoop = -1;
            if (key == Qt::Key_F11) {
                const qsizetype before = sensor->Log().RequestOrders().size();
                const WhileBusy loop([&] {
                    if (sensor->Log().RequestOrders().size() < before + 2) {
                        return false;
                    }
                    duringLoop = PanelValue(e.where);
                    Click(h().mainpanel, uir::MAINP::ButtonStop);
                    return true;
                });
                PressKey(focus, key);
                EXPECT_EQ(duringLoop, e.typed);
            } else {
                PressKey(focus, key);
            }
            EXPECT_EQ(PanelValue(e.where), e.typed);
            LeaveField(e);
            EXPECT_EQ(PanelValue(e.where), e.typed);
            EXPECT_EQ(SensorWord(*sensor, e.where), e.sensorValue);
        }
    }
}

} // namespace
