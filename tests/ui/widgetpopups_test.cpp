// The popups on screen: exact titles and texts, the answers, and the file dialog's results.

#include "tests/guard.h"
#include "ui/widgetpopups.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testguard::ModalAction;

TEST(WidgetPopups, MessageShowsTheExactTitleAndTextAsPlainText) {
    ui::WidgetPopups popups;
    QString title, text;
    // Starts as the opposite of the expected value, so the check below passes only if the action
    // really read the box's format.
    Qt::TextFormat format = Qt::RichText;
    // The action has to exist before the popup call, because Message does not return until its box
    // is closed. An ASSERT inside the lambda leaves only the lambda, not the test.
    const ModalAction onShown1([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        format = box->textFormat();
        // This click ends the box and lets Message return.
        box->button(QMessageBox::Ok)->click();
    });
    popups.Message("INFO!", " Stops data transfer from sensor to PC.\n Shortcut Key: F12. ");
    EXPECT_EQ(title, "INFO!");
    EXPECT_EQ(text, " Stops data transfer from sensor to PC.\n Shortcut Key: F12. ");
    EXPECT_EQ(format, Qt::PlainText);

    // A "\r\n" line break shows as one break, without a stray carriage return.
    const ModalAction onShown2([&](QWidget* w) {
        text = qobject_cast<QMessageBox*>(w)->text();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    // Only the carriage return may go: the space in front of it belongs to the text and is still
    // expected before the "\n".
    popups.Message("INFO!",
                   "Wrong cell selected! \r\nOnly cells in columne PELKO can be selected! ");
    EXPECT_EQ(text, "Wrong cell selected! \nOnly cells in columne PELKO can be selected! ");
}

// A help text whose indented lines are longer than a message box likes keeps each line on
// one line: wrapped, the indentation would start in the middle of a line.
TEST(WidgetPopups, LongLinesOfAMessageAreNotWrapped) {
    const QString longLine = QStringLiteral(
        "       Average will be calculated dynamically, dependent on the high time of external "
        "trigger (IN0).");
    const QString text =
        QStringLiteral(" EXT3: first line \n") + longLine + QStringLiteral("\n end");
    ui::WidgetPopups popups;
    // If the label is never measured, -1 >= 0 fails, so a box that did not appear cannot pass for
    // one that did not wrap.
    int labelWidth = -1;
    int needed = 0;
    const ModalAction onShown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // Qt's own object name for the text label inside a QMessageBox; there is no public
        // accessor for that label.
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        labelWidth = label->width();
        // Measured in the label's own font, so the comparison holds whatever font or scale the
        // platform uses.
        needed = label->fontMetrics().horizontalAdvance(longLine);
        box->button(QMessageBox::Ok)->click();
    });
    popups.Message("INFO!", text);
    EXPECT_GE(labelWidth, needed) << "the long line was wrapped";
}

// A callback that runs while a message is open may discard the window it belongs to.
TEST(WidgetPopups, MessageSurvivesItsWindowBeingDiscarded) {
    auto* window = new QWidget;
    window->show();
    window->activateWindow();
    // Message takes no parent argument, so the window is made active before the call.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A QPointer turns null when its widget is destroyed, so the check after the call never
    // touches a dangling pointer.
    QPointer<QWidget> owner;
    const ModalAction onShown3([&](QWidget* box) {
        owner = box->parentWidget();
        // No button is pressed here: deleting the window also destroys its child widgets, and
        // Message must still return. This is also the only delete of the window.
        delete window;
    });
    ui::WidgetPopups popups;
    popups.Message("INFO!", "x");
    EXPECT_TRUE(owner.isNull());
}

TEST(WidgetPopups, ConfirmAnswersYesOrNoAndDefaultsToNo) {
    ui::WidgetPopups popups;
    for (const auto& [button, answer] :
         {std::pair{QMessageBox::Yes, 1}, std::pair{QMessageBox::No, 0}}) {
        // The init capture copies the value because C++17 does not let a lambda capture a
        // structured binding directly.
        const ModalAction onShown4([button = button](QWidget* w) {
            qobject_cast<QMessageBox*>(w)->button(button)->click();
        });
        EXPECT_EQ(
            popups.Confirm("CONFIRM!", "Do you want to save  CALIB DATA as factory settings?"),
            answer);
    }
    // Starts at Yes so that the final check for No depends on the action having read the real
    // default.
    QMessageBox::StandardButton defaultButton = QMessageBox::Yes;
    const ModalAction onShown5([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        defaultButton = box->standardButton(box->defaultButton());
        // Closing without choosing a button must count as No, which is answer 0.
        box->reject(); // Escape
    });
    EXPECT_EQ(popups.Confirm("CONFIRM!", "?"), 0);
    EXPECT_EQ(defaultButton, QMessageBox::No);
}

TEST(WidgetPopups, FileDialogOpensWhereAskedAndTellsExistingFromNew) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("Parameter.ini"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    ui::WidgetPopups popups;
    ui::FileSelectRequest request;
    request.defaultDirectory = dir.filePath("Parameter.ini"); // a file path: its directory is meant
    request.defaultName = "Parameter.ini";
    request.filter = "*.ini";
    request.title = "Parameter";

    QString shownDirectory, shownTitle;
    QStringList filters;
    const ModalAction onShown6([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        shownDirectory = dialog->directory().absolutePath();
        shownTitle = dialog->windowTitle();
        filters = dialog->nameFilters();
        static_cast<QDialog*>(dialog)->accept(); // the default name, which exists
    });
    QString path;
    EXPECT_EQ(popups.FileSelect(request, &path), ui::FILE_SELECT_EXISTING);
    EXPECT_EQ(path, dir.filePath("Parameter.ini"));
    EXPECT_EQ(shownDirectory, QDir(dir.path()).absolutePath());
    EXPECT_EQ(shownTitle, "Parameter");
    EXPECT_EQ(filters, QStringList({"Parameter (*.ini)", "All files (*)"}));

    // As the operator does: the name field has the focus, the name is typed over the
    // default one, and Enter accepts it.
    const ModalAction onShown7([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(name, nullptr) << "the name field has the focus";
        ASSERT_TRUE(dialog->isAncestorOf(name));
        EXPECT_EQ(name->text(), "Parameter.ini");
        name->selectAll();
        QTest::keyClicks(name, "Other.ini");
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(popups.FileSelect(request, &path), ui::FILE_SELECT_NEW);
    EXPECT_EQ(path, dir.filePath("Other.ini"));

    path = "unchanged";
    const ModalAction onShown8([](QWidget* w) { qobject_cast<QFileDialog*>(w)->reject(); });
    EXPECT_EQ(popups.FileSelect(request, &path), ui::FILE_SELECT_NONE);
    EXPECT_EQ(path, "unchanged");
}

// A file to be written is chosen in a save dialog: its button says "Save", its filter
// names the kind of file, and a name typed without the extension gets it, asked about
// first when that file exists.
TEST(WidgetPopups, AFileToBeWrittenIsChosenInASaveDialog) {
    QTemporaryDir dir;
    QFile existing(dir.filePath("chart.png"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    ui::WidgetPopups popups;
    ui::FileSelectRequest request;
    request.defaultDirectory = dir.path();
    request.defaultName = "new.png";
    request.filter = "*.png";
    request.title = "Save chart";
    request.filterName = "PNG pictures";
    request.buttonLabel = "Save";
    request.forWriting = true;
    request.restrictExtension = true;
    request.confirmOverwrite = true;

    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString button;
    QStringList filters;
    const ModalAction onShown([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        mode = dialog->acceptMode();
        filters = dialog->nameFilters();
        auto* box = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        for (QAbstractButton* b : box->buttons()) {
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                button = b->text();
            }
        }
        static_cast<QDialog*>(dialog)->accept();
    });
    QString path;
    EXPECT_EQ(popups.FileSelect(request, &path), ui::FILE_SELECT_NEW);
    EXPECT_EQ(path, dir.filePath("new.png"));
    EXPECT_EQ(mode, QFileDialog::AcceptSave);
    EXPECT_EQ(button, "Save");
    EXPECT_EQ(filters, QStringList({"PNG pictures (*.png)"}));

    // "chart" typed: the dialog asks before it takes chart.png, which exists; yes takes it.
    QString question;
    const ModalAction onShownName([&](QWidget* w) {
        auto* name = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(name, nullptr);
        ASSERT_TRUE(w->isAncestorOf(name));
        name->selectAll();
        QTest::keyClicks(name, "chart");
        // The question is a box of its own, answered once it shows.
        const ModalAction onQuestion([&](QWidget* q) {
            auto* box = qobject_cast<QMessageBox*>(q);
            ASSERT_NE(box, nullptr);
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        QTest::keyClick(name, Qt::Key_Return);
    });
    EXPECT_EQ(popups.FileSelect(request, &path), ui::FILE_SELECT_EXISTING);
    EXPECT_EQ(path, dir.filePath("chart.png"));
    EXPECT_TRUE(question.contains("chart.png")) << question.toStdString();
}

TEST(WidgetPopups, StartDirectoryAndFilters) {
    QTemporaryDir dir;
    EXPECT_EQ(ui::StartDirectory(dir.path()), QDir(dir.path()).absolutePath());
    EXPECT_EQ(ui::StartDirectory(dir.filePath("RecordFile.dat")), QDir(dir.path()).absolutePath());
    EXPECT_EQ(ui::StartDirectory("/nonexistent/dir/file.cfg"), QString());
    EXPECT_EQ(ui::StartDirectory(""), QString());

    ui::FileSelectRequest r;
    r.filter = "*.cfg;*.txt";
    EXPECT_EQ(ui::NameFilters(r), QStringList({"*.cfg *.txt", "All files (*)"}));
    r.restrictExtension = true;
    r.title = "CalibData";
    EXPECT_EQ(ui::NameFilters(r), QStringList({"CalibData (*.cfg *.txt)"}));
    EXPECT_EQ(ui::NameFilters(ui::FileSelectRequest{}), QStringList({"All files (*)"}));
    r.filterName = "Calibration grids"; // named apart from the dialog's title
    EXPECT_EQ(ui::NameFilters(r), QStringList({"Calibration grids (*.cfg *.txt)"}));
}

} // namespace
