/*
 * Takes the place of the popup service for as long as the object lives, so no dialog waits for a
 * person. Each call is logged, then shown to onShow, and only then answered from the front of its
 * queue or from the default.
 */
#include "scriptedpopups.h"

namespace ui {

// The service in force is noted before it is replaced; nested instances must therefore end in
// reverse order.
ScriptedPopups::ScriptedPopups() : previous(&Popups()) {
    SetPopupService(this);
}

ScriptedPopups::~ScriptedPopups() {
    SetPopupService(previous);
}

QList<QString> ScriptedPopups::messageTexts() const {
    QList<QString> texts;
    for (const Shown& s : log) {
        if (s.kind == Kind::Message) {
            texts.append(s.text);
        }
    }
    return texts;
}

void ScriptedPopups::Message(const QString& title, const QString& text) {
    log.append({Kind::Message, title, text});
    if (onShow) {
        onShow(log.back());
    }
}

int ScriptedPopups::Confirm(const QString& title, const QString& text) {
    log.append({Kind::Confirm, title, text});
    // Runs before the queue is looked at, so the callback can still queue the answer to this very
    // popup.
    if (onShow) {
        onShow(log.back());
    }
    if (confirms.empty()) {
        return defaultConfirm;
    }
    const int answer = confirms.front();
    confirms.pop_front();
    return answer;
}

int ScriptedPopups::FileSelect(const FileSelectRequest& request, QString* path) {
    log.append({Kind::FileSelect, request.title, request.defaultName});
    requests.append(request);
    if (onShow) {
        onShow(log.back());
    }
    FileAnswer answer = defaultFile;
    if (!files.empty()) {
        answer = files.front();
        files.pop_front();
    }
    // A cancelled dialog leaves the caller's path untouched; the queued answer is used up either
    // way.
    if (path != nullptr && answer.result != FILE_SELECT_NONE) {
        *path = answer.path;
    }
    return answer.result;
}

int ScriptedPopups::Prompt(const QString& title, const QString& message, QString* text) {
    log.append({Kind::Prompt, title, message});
    if (onShow) {
        onShow(log.back());
    }
    PromptAnswer answer = defaultPrompt;
    if (!prompts.empty()) {
        answer = prompts.front();
        prompts.pop_front();
    }
    // As with a file, the caller's text changes only when the prompt is confirmed.
    if (text != nullptr && answer.result != 0) {
        *text = answer.text;
    }
    return answer.result;
}

} // namespace ui
