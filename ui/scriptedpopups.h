#pragma once

#include "popups.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

namespace ui {

// A stand-in for the operator at the popups: records every popup and answers from a
// script. Used by tests, benchmarks and the demo's unattended runs.
class ScriptedPopups final : public PopupService {
public:
    enum class Kind { Message, Confirm, FileSelect, Prompt };
    struct Shown {
        Kind kind;
        QString title;
        QString text; // the message (of a prompt too), or the file dialog's default name
    };
    struct FileAnswer {
        int result = FILE_SELECT_NONE;
        QString path;
    };
    struct PromptAnswer {
        int result = 0; // 1 confirmed with text, 0 cancelled
        QString text;
    };

    ScriptedPopups();           // installs itself
    ~ScriptedPopups() override; // restores the previous service

    // Answers are taken in order; when the queue is empty the defaults apply.
    void QueueConfirm(int answer) { confirms.push_back(answer); }
    void QueueFile(int result, const QString& path) { files.push_back({result, path}); }
    void QueuePrompt(int result, const QString& text) { prompts.push_back({result, text}); }
    int defaultConfirm = 0;
    FileAnswer defaultFile;
    PromptAnswer defaultPrompt; // cancelled
    // Runs while a message is "on screen" (for example to press a button meanwhile).
    std::function<void(const Shown&)> onShow;

    const QList<Shown>& shown() const { return log; }
    // Every file dialog asked for, in full (filter, directory, ...), in order.
    const QList<FileSelectRequest>& fileRequests() const { return requests; }
    void clear() {
        log.clear();
        requests.clear();
    }
    // Titles and texts of the messages only, in order.
    QList<QString> messageTexts() const;

    void Message(const QString& title, const QString& text) override;
    int Confirm(const QString& title, const QString& text) override;
    int FileSelect(const FileSelectRequest& request, QString* path) override;
    int Prompt(const QString& title, const QString& message, QString* text) override;

private:
    QList<Shown> log;
    QList<FileSelectRequest> requests;
    std::deque<int> confirms;
    std::deque<FileAnswer> files;
    std::deque<PromptAnswer> prompts;
    PopupService* previous;
};

} // namespace ui
