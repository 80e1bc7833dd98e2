#include "platform/scripted_dialogs.h"

namespace tarvex {

std::vector<Message> ScriptedDialogs::messages() const {
    std::vector<Message> out;
    for (const auto& s : shown_)
        if (s.kind == Shown::Kind::message) out.push_back(s.message);
    return out;
}

std::optional<std::string> ScriptedDialogs::next_answer() {
    if (answers_.empty()) return std::nullopt; // an unscripted dialog is cancelled
    auto next = std::move(answers_.front());
    answers_.pop_front();
    return next;
}

void ScriptedDialogs::message_box(const Message& message) {
    shown_.push_back({Shown::Kind::message, message, {}, {}, {}});
}

std::optional<std::string> ScriptedDialogs::input_box(const std::string& prompt, const std::string& title) {
    shown_.push_back({Shown::Kind::input, {}, {}, prompt, title});
    return next_answer();
}

std::optional<std::string> ScriptedDialogs::open_file(const FileDialogRequest& request) {
    shown_.push_back({Shown::Kind::open, {}, request, {}, {}});
    return next_answer();
}

std::optional<std::string> ScriptedDialogs::save_file(const FileDialogRequest& request) {
    shown_.push_back({Shown::Kind::save, {}, request, {}, {}});
    return next_answer();
}

} // namespace tarvex
