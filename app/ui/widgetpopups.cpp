/*
 * Each popup runs a modal dialog and returns once the user has answered, with the window that
 * Owner finds at that moment as its parent. File selection settles its start directory once, then
 * opens a fresh dialog each round until a choice meets the request's limits or a permitted cancel
 * ends it.
 */
#include "widgetpopups.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {

namespace {

// A modal dialog comes first, so that a popup raised from inside one stacks above it. With no
// active window the result is null and the box has no parent.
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

} // namespace

void WidgetPopups::Message(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, title, Shown(text), QMessageBox::Ok, Owner());
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

int WidgetPopups::Confirm(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, Shown(text), QMessageBox::Yes | QMessageBox::No,
                    Owner());
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    // Escape and closing the box count as No, so 1 needs an explicit Yes.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? 1 : 0;
}

// With /data present and /data/old absent, both paths give /data. If the parent is absent too, the
// result is empty, and FileSelect then has no directory to restrict the choice to.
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

// Patterns *.dat;*.txt with the title Load give "Load (*.dat *.txt)", the form Qt parses. The
// catch-all entry is left out only when the extension is restricted and a pattern exists, so the
// list is never empty.
QStringList NameFilters(const FileSelectRequest& request) {
    QStringList filters;
    const QString patterns = request.filter.split(u';', Qt::SkipEmptyParts).join(u' ');
    if (!patterns.isEmpty()) {
        filters.append(request.title.isEmpty()
                           ? patterns
                           : QStringLiteral("%1 (%2)").arg(request.title, patterns));
    }
    if (!request.restrictExtension || filters.isEmpty()) {
        filters.append(QStringLiteral("All files (*)"));
    }
    return filters;
}

int WidgetPopups::FileSelect(const FileSelectRequest& request, QString* path) {
    const QString directory = StartDirectory(request.defaultDirectory);
    for (;;) {
        QFileDialog dialog(Owner(), request.title, directory);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile); // an existing file or a new name
        dialog.setOption(QFileDialog::ReadOnly, !request.allowMakeDirectory);
        dialog.setNameFilters(NameFilters(request));
        if (!request.buttonLabel.isEmpty()) {
            dialog.setLabelText(QFileDialog::Accept, request.buttonLabel);
        }
        if (!request.defaultName.isEmpty()) {
            dialog.selectFile(request.defaultName);
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
            if (request.allowCancel) {
                return FILE_SELECT_NONE;
            }
            continue;
        }
        QString chosen = QFileInfo(dialog.selectedFiles().first()).absoluteFilePath();
        if (request.restrictDirectory && !directory.isEmpty() &&
            QFileInfo(chosen).absolutePath() != QFileInfo(directory).absoluteFilePath()) {
            QMessageBox::warning(Owner(), request.title,
                                 QStringLiteral("Please choose a file in %1.").arg(directory));
            continue;
        }
        // For *.dat, run1 becomes run1.dat, while RUN1.DAT stays as it is.
        const QString pattern = request.filter.section(u';', 0, 0).trimmed();
        if (request.restrictExtension && pattern.startsWith(QStringLiteral("*.")) &&
            !chosen.endsWith(pattern.mid(1), Qt::CaseInsensitive)) {
            chosen += pattern.mid(1);
        }
        if (path != nullptr) {
            *path = chosen;
        }
        // Tested after the extension is added, so the answer concerns the very name handed back.
        return QFileInfo::exists(chosen) ? FILE_SELECT_EXISTING : FILE_SELECT_NEW;
    }
}

} // namespace ui
