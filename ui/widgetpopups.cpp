#include "widgetpopups.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace ui {

namespace {

QWidget* Owner() {
    QWidget* w = QApplication::activeModalWidget();
    return w != nullptr ? w : QApplication::activeWindow();
}

// Texts keep their blanks and line breaks; a carriage return before a line break is
// dropped, since a label would show it as a stray sign.
QString Shown(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// A message box wraps long lines at about 500 pixels, which breaks the indented lines of
// the multi-line help texts apart. The box is made wide enough for the longest line (as
// far as the screen allows), so every line stays one line.
void FitLongestLine(QMessageBox* box, const QString& text) {
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (const QString& line : text.split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    const QScreen* screen = box->screen();
    const int room = screen != nullptr ? screen->availableGeometry().width() - 120 : widest;
    box->setStyleSheet(QStringLiteral("QLabel#qt_msgbox_label { min-width: %1px; }")
                           .arg(std::min(widest + 8, room)));
}

} // namespace

void WidgetPopups::Message(const QString& title, const QString& text) {
    // On the heap and watched: should the window it belongs to be discarded while it is
    // open, the box goes with it and exec returns.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::NoIcon, title, Shown(text), QMessageBox::Ok, Owner());
    box->setTextFormat(Qt::PlainText);
    FitLongestLine(box, Shown(text));
    box->exec();
    delete box.data();
}

int WidgetPopups::Confirm(const QString& title, const QString& text) {
    QPointer<QMessageBox> box = new QMessageBox(QMessageBox::Question, title, Shown(text),
                                                QMessageBox::Yes | QMessageBox::No, Owner());
    box->setTextFormat(Qt::PlainText);
    FitLongestLine(box, Shown(text));
    box->setDefaultButton(QMessageBox::No);
    box->setEscapeButton(QMessageBox::No);
    const int answer = box->exec() == QMessageBox::Yes ? 1 : 0;
    delete box.data();
    return answer;
}

int WidgetPopups::Prompt(const QString& title, const QString& message, QString* text) {
    QPointer<QInputDialog> dialog = new QInputDialog(Owner());
    dialog->setWindowTitle(title);
    dialog->setLabelText(Shown(message));
    dialog->setInputMode(QInputDialog::TextInput);
    if (text != nullptr) {
        dialog->setTextValue(*text);
    }
    // The dialog is gone (and nothing chosen) when its window was discarded meanwhile.
    const bool accepted = dialog->exec() == QDialog::Accepted && dialog != nullptr;
    if (accepted && text != nullptr) {
        *text = dialog->textValue();
    }
    delete dialog.data();
    return accepted ? 1 : 0;
}

QString StartDirectory(const QString& defaultDirectory) {
    const QFileInfo info(defaultDirectory);
    if (defaultDirectory.isEmpty()) {
        return {};
    }
    if (info.isDir()) {
        return info.absoluteFilePath();
    }
    if (QFileInfo(info.absolutePath()).isDir()) {
        return info.absolutePath();
    }
    return {};
}

bool HasExtensionOf(const QString& path, const QString& filter) {
    for (const QString& p : filter.split(u';', Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        if (pattern.startsWith(QStringLiteral("*.")) && path.endsWith(pattern.mid(1), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

QStringList NameFilters(const FileSelectRequest& request) {
    QStringList filters;
    const QString patterns = request.filter.split(u';', Qt::SkipEmptyParts).join(u' ');
    const QString name = request.filterName.isEmpty() ? request.title : request.filterName;
    if (!patterns.isEmpty()) {
        filters.append(name.isEmpty() ? patterns : QStringLiteral("%1 (%2)").arg(name, patterns));
    }
    if (!request.restrictExtension || filters.isEmpty()) {
        filters.append(QStringLiteral("All files (*)"));
    }
    return filters;
}

int WidgetPopups::FileSelect(const FileSelectRequest& request, QString* path) {
    const QString directory = StartDirectory(request.defaultDirectory);
    const QString pattern = request.filter.section(u';', 0, 0).trimmed();
    for (;;) {
        QPointer<QFileDialog> dialog = new QFileDialog(Owner(), request.title, directory);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(request.forWriting ? QFileDialog::AcceptSave
                                                 : QFileDialog::AcceptOpen);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
        dialog->setFileMode(QFileDialog::AnyFile); // an existing file or a new name
        dialog->setOption(QFileDialog::ReadOnly, !request.allowMakeDirectory);
        dialog->setNameFilters(NameFilters(request));
        if (request.forWriting && request.restrictExtension && pattern.startsWith(QStringLiteral("*."))) {
            // Given before the dialog asks about an existing file, so it asks about the
            // file that will be written.
            dialog->setDefaultSuffix(pattern.mid(2));
        }
        if (!request.buttonLabel.isEmpty()) {
            dialog->setLabelText(QFileDialog::Accept, request.buttonLabel);
        }
        if (!request.defaultName.isEmpty()) {
            dialog->selectFile(request.defaultName);
        }
        const bool accepted = dialog->exec() == QDialog::Accepted && dialog != nullptr &&
                              !dialog->selectedFiles().isEmpty();
        const QString selected = accepted ? dialog->selectedFiles().first() : QString();
        delete dialog.data();
        if (!accepted) {
            if (request.allowCancel) {
                return FILE_SELECT_NONE;
            }
            continue;
        }
        QString chosen = QFileInfo(selected).absoluteFilePath();
        if (request.restrictDirectory && !directory.isEmpty() &&
            QFileInfo(chosen).absolutePath() != QFileInfo(directory).absoluteFilePath()) {
            QMessageBox::warning(Owner(), request.title,
                                 QStringLiteral("Please choose a file in %1.").arg(directory));
            continue;
        }
        if (request.restrictExtension && pattern.startsWith(QStringLiteral("*.")) &&
            !HasExtensionOf(chosen, request.filter)) {
            chosen += pattern.mid(1);
        }
        if (path != nullptr) {
            *path = chosen;
        }
        return QFileInfo::exists(chosen) ? FILE_SELECT_EXISTING : FILE_SELECT_NEW;
    }
}

} // namespace ui
