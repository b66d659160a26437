#pragma once

// What the operator does at the panels, through the widgets: typing a number into a field,
// choosing a ring item with the arrow keys, typing into a table cell. Each ends with the
// pending events handled, so the control's callback has run.

#include "ui/eventwait.h"
#include "ui/userint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace programtest {

inline void HandlePending() {
    for (int i = 0; i < 3; ++i) {
        ui::ProcessSystemEvents();
    }
}

// Types text into a numeric field and presses Enter.
inline void Type(int panel, int control, const QString& text) {
    QWidget* w = ui::ControlWidget(panel, control);
    ASSERT_NE(w, nullptr) << "control " << control;
    auto* line = w->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr) << "control " << control;
    ASSERT_TRUE(line->isEnabled()) << "control " << control << " is dimmed";
    line->setFocus();
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    HandlePending();
}

// Steps a ring with the arrow keys to the item of the value.
inline void Choose(int panel, int control, int value) {
    QWidget* w = ui::ControlWidget(panel, control);
    ASSERT_NE(w, nullptr) << "control " << control;
    auto* combo = w->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << "control " << control;
    ASSERT_TRUE(combo->isEnabled()) << "control " << control << " is dimmed";
    const int target = combo->findData(value);
    ASSERT_GE(target, 0) << "no item with value " << value;
    while (combo->currentIndex() != target) {
        const int before = combo->currentIndex();
        combo->setFocus();
        QTest::keyClick(combo, combo->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        HandlePending();
        ASSERT_NE(combo->currentIndex(), before) << "the ring does not move";
    }
}

// Types text into a table cell (column, row from 1) and presses Enter.
inline void TypeCell(int panel, int control, int column, int row, const QString& text) {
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
    HandlePending();
}

} // namespace programtest
