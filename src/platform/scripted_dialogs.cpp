/*
 * Answers dialogs from a queue for tests. Every dialog call first appends a Shown record. Input,
 * open and save dialogs then take the next answer from the front of the queue, so answers must be
 * queued in the order the dialogs will appear.
 */
#include "platform/scripted_dialogs.h"

#include <utility>

namespace tarvex {

std::vector<Message> ScriptedDialogs::messages() const {
    std::vector<Message> out;
    for (const auto& s : shown_)
        if (s.kind == Shown::Kind::message) out.push_back(s.message);
    return out;
}

std::optional<std::string> ScriptedDialogs::next_answer() {
    if (answers_.empty()) return std::nullopt; // an unscripted dialog is cancelled
    // The front answer is moved out before it is popped, so it survives the pop.
    auto next = std::move(answers_.front());
    answers_.pop_front();
    return next;
}

void ScriptedDialogs::message_box(const Message& message) {
    Shown& shown = shown_.emplace_back();
    shown.kind = Shown::Kind::message;
    shown.message = message;
}

std::optional<std::string> ScriptedDialogs::input_box(const std::string& prompt, const std::string& title) {
    Shown& shown = shown_.emplace_back();
    shown.kind = Shown::Kind::input;
    shown.prompt = prompt;
    shown.title = title;
    return next_answer();
}

std::optional<std::string> ScriptedDialogs::open_file(const FileDialogRequest& request) {
    Shown& shown = shown_.emplace_back();
    shown.kind = Shown::Kind::open;
    shown.request = request;
    // std::exchange clears the action before it runs, so it fires for this one file dialog only. A
    // new action that it sets stays for the next one.
    if (while_open_) std::exchange(while_open_, nullptr)();
    return next_answer();
}

std::optional<std::string> ScriptedDialogs::save_file(const FileDialogRequest& request) {
    Shown& shown = shown_.emplace_back();
    shown.kind = Shown::Kind::save;
    shown.request = request;
    if (while_open_) std::exchange(while_open_, nullptr)();
    return next_answer();
}

} // namespace tarvex
