#pragma once
// Dialogs answered from a script, for tests: each file or input dialog takes the next scripted
// answer (nothing = cancel); every dialog shown is recorded.

#include "platform/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace tarvex {

class ScriptedDialogs : public Dialogs {
public:
    struct Shown {
        enum class Kind { message, input, open, save } kind = Kind::message;
        Message message;            // message boxes
        FileDialogRequest request;  // file dialogs
        std::string prompt, title;  // input boxes
    };

    void answer(std::optional<std::string> next) { answers_.push_back(std::move(next)); }
    // Runs while the next file dialog is open (then is cleared): what happens meanwhile elsewhere.
    void while_next_file_dialog(std::function<void()> action) { while_open_ = std::move(action); }
    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<Message> messages() const;
    int beeps() const { return beeps_; }
    std::size_t unused_answers() const { return answers_.size(); }

    void message_box(const Message& message) override;
    std::optional<std::string> input_box(const std::string& prompt, const std::string& title) override;
    std::optional<std::string> open_file(const FileDialogRequest& request) override;
    std::optional<std::string> save_file(const FileDialogRequest& request) override;
    void beep() override { ++beeps_; }

private:
    std::optional<std::string> next_answer();
    std::deque<std::optional<std::string>> answers_;
    std::function<void()> while_open_;
    std::vector<Shown> shown_;
    int beeps_ = 0;
};

} // namespace tarvex
