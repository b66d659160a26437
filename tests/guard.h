#pragma once

// Guards for the waits of the widget tests. A test that waits in a modal dialog's own event
// loop, or in the program's, would hang for ever when what should end the wait never
// comes (an ASSERT that returned early, a dialog that never opened, a start-up that never
// finished). A guard ends the dialog or the loop after its limit and fails the test.

#include "ui/eventloop.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace testguard {

// Ends every modal dialog that is up, innermost first, as if it was cancelled.
inline void EndModalDialogs() {
    for (int i = 0; i < 20; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
        QApplication::sendPostedEvents();
    }
}

// While it lives: when `seconds` pass, fails the test, ends the modal dialogs and asks the
// user interface's loop to end (RunUserInterface returns), so the test goes on to its
// end instead of hanging.
class Watchdog {
public:
    Watchdog(double seconds, QString what_) : what(std::move(what_)) {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this, seconds] {
            fired = true;
            ADD_FAILURE() << what.toStdString() << " did not end within " << seconds << " s";
            EndModalDialogs();
            ui::QuitUserInterface(-2);
        });
        timer.start(static_cast<int>(seconds * 1000));
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    bool Fired() const { return fired; }

private:
    QString what;
    QTimer timer;
    bool fired = false;
};

// Runs `act` on the modal dialog once it is up and active, once, as an operator acts on a
// window only when it has come to the front and its field has the focus: a step taken
// before the activation would find another focus, or lose what it typed, on a machine
// where the activation comes later. Keep the object alive over the call that opens the
// dialog:
//
//     const testguard::ModalAction answer([](QWidget* w) { ... });
//     popups.Message(...);
//
// A dialog that `act` leaves open (an ASSERT inside it returned early) is ended at once and
// fails the test; a dialog that does not come up within `seconds`, or stays up, fails the
// test too and is ended then.
class ModalAction {
public:
    explicit ModalAction(std::function<void(QWidget*)> act_, double seconds = 20.0)
        : act(std::move(act_)), deadline(static_cast<qint64>(seconds * 1000)) {
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] { Poll(); });
        poll.start(5);
    }
    ~ModalAction() {
        if (!acted) {
            ADD_FAILURE() << "no modal dialog came up";
        }
    }
    ModalAction(const ModalAction&) = delete;
    ModalAction& operator=(const ModalAction&) = delete;

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!acted && modal != nullptr && modal->isActiveWindow()) {
            acted = true;
            dialog = modal;
            act(modal);
            if (testing::Test::HasFatalFailure() && dialog != nullptr && dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open; it is ended";
                EndModalDialogs();
            }
        }
        if (acted && (dialog == nullptr || !dialog->isVisible())) {
            poll.stop();
            return;
        }
        if (deadline.hasExpired()) {
            poll.stop();
            ADD_FAILURE() << (acted ? "the dialog stayed open" : "no modal dialog came up")
                          << " within the guard's limit";
            acted = true; // reported once
            EndModalDialogs();
        }
    }

    std::function<void(QWidget*)> act;
    QDeadlineTimer deadline;
    QTimer poll;
    QPointer<QWidget> dialog;
    bool acted = false;
};

} // namespace testguard
