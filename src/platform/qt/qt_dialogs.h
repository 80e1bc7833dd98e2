#pragma once
// The program's dialogs with Qt: message boxes captioned "Tarvex", the input box and the open and
// save file dialogs. Texts cross as Windows-1252 on the core's side, paths as native UTF-8.

#include "platform/dialogs.h"
#include "platform/game_paths.h"

class QFileDialog;
class QWidget;

namespace tarvex {

// Sets up a file dialog for request: the starting folder (a native path, or a game-world one found
// through the resolver; the nearest existing folder above it, up to three levels, or else the home
// folder), hidden folders shown (the game usually
// lies below "~/.wine"), and the Wine prefix and its drive C in the sidebar when they exist.
void prepare_file_dialog(QFileDialog& dialog, const FileDialogRequest& request, bool save,
                         const GamePathResolver& resolver);

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent, GamePathResolver resolver = GamePathResolver());

    void message_box(const Message& message) override;
    std::optional<std::string> input_box(const std::string& prompt, const std::string& title) override;
    std::optional<std::string> open_file(const FileDialogRequest& request) override;
    std::optional<std::string> save_file(const FileDialogRequest& request) override;
    void beep() override;

private:
    std::optional<std::string> file_dialog(const FileDialogRequest& request, bool save);

    QWidget* parent_;
    GamePathResolver resolver_;
};

} // namespace tarvex
