// Asking the operator for a line of text: without a service nothing is asked, the
// scripted operator answers from its queue, and the dialog on screen hands back what was
// typed.

#include "ui/popups.h"
#include "ui/scriptedpopups.h"
#include "ui/widgetpopups.h"
#include "tests/guard.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(PromptPopup, WithoutServiceIsCancelledAndLeavesTheText) {
    ui::SetPopupService(nullptr);
    QString text = "/dev/";
    EXPECT_EQ(ui::PromptPopup("SERIAL PORT!", "Path?", &text), 0);
    EXPECT_EQ(text, "/dev/");
}

TEST(PromptPopup, ScriptedAnswersInOrderThenCancels) {
    ui::ScriptedPopups popups;
    popups.QueuePrompt(1, "/dev/ttyUSB3");
    popups.QueuePrompt(0, "not taken");
    QString first = "/dev/";
    QString second = "/dev/";
    QString third = "x";
    EXPECT_EQ(ui::PromptPopup("T1", "first?", &first), 1);
    EXPECT_EQ(ui::PromptPopup("T2", "second?", &second), 0);
    EXPECT_EQ(ui::PromptPopup("T3", "third?", &third), 0);
    EXPECT_EQ(first, "/dev/ttyUSB3");
    EXPECT_EQ(second, "/dev/");
    EXPECT_EQ(third, "x");
    ASSERT_EQ(popups.shown().size(), 3);
    EXPECT_EQ(popups.shown()[0].kind, ui::ScriptedPopups::Kind::Prompt);
    EXPECT_EQ(popups.shown()[1].title, "T2");
    EXPECT_EQ(popups.shown()[1].text, "second?");
    // Prompts are no messages.
    EXPECT_TRUE(popups.messageTexts().isEmpty());
}

// Runs act on the input dialog as soon as it is up; the guard ends a dialog that is left
// open and fails the test.
std::unique_ptr<testguard::ModalAction> WhenShown(std::function<void(QInputDialog*)> act) {
    return std::make_unique<testguard::ModalAction>([act](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST(PromptPopup, DialogShowsTitleMessageAndTextAndReturnsWhatWasTyped) {
    ui::WidgetPopups popups;
    QString title, label, shownFirst;
    const auto onShown1 = WhenShown([&](QInputDialog* d) {
        title = d->windowTitle();
        label = d->labelText();
        shownFirst = d->textValue();
        auto* line = d->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line->end(false);
        QTest::keyClicks(line, "ttyACM0");
        QTest::keyClick(line, Qt::Key_Return);
    });
    QString text = "/dev/";
    EXPECT_EQ(popups.Prompt("SERIAL PORT!", "Path of the device:", &text), 1);
    EXPECT_EQ(title, "SERIAL PORT!");
    EXPECT_EQ(label, "Path of the device:");
    EXPECT_EQ(shownFirst, "/dev/");
    EXPECT_EQ(text, "/dev/ttyACM0");

    const auto onShown2 = WhenShown([](QInputDialog* d) {
        d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(popups.Prompt("SERIAL PORT!", "Path of the device:", &text), 0);
    EXPECT_EQ(text, "/dev/ttyACM0");
}

} // namespace
