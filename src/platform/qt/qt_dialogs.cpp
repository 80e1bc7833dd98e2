#include "platform/qt/qt_dialogs.h"

#include "platform/qt/file_filters.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>

namespace tarvex {

namespace {

QMessageBox::Icon qt_icon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::warning:
        return QMessageBox::Warning;
    case MessageIcon::critical:
        return QMessageBox::Critical;
    case MessageIcon::none:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtDialogs::QtDialogs(QWidget* parent, GamePathResolver resolver)
    : parent_(parent), resolver_(std::move(resolver)) {}

void QtDialogs::message_box(const Message& message) {
    QMessageBox box(qt_icon(message.icon), QStringLiteral("Tarvex"), message_to_qt(message.text),
                    QMessageBox::Ok, parent_);
    box.exec();
}

std::optional<std::string> QtDialogs::input_box(const std::string& prompt, const std::string& title) {
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(to_qt(title));
    dialog.setLabelText(message_to_qt(prompt));
    dialog.setInputMode(QInputDialog::TextInput);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return from_qt(dialog.textValue());
}

std::optional<std::string> QtDialogs::open_file(const FileDialogRequest& request) {
    return file_dialog(request, false);
}
std::optional<std::string> QtDialogs::save_file(const FileDialogRequest& request) {
    return file_dialog(request, true);
}

void QtDialogs::beep() {
    QApplication::beep();
}

std::optional<std::string> QtDialogs::file_dialog(const FileDialogRequest& request, bool save) {
    // The folder is a native path, or a game-world one ("C:\" under the Wine prefix, a folder
    // stored in another letter case): try it as it is, then through the resolver.
    QString folder = QDir::homePath();
    if (!request.initial_dir.empty()) {
        const QFileInfo native(QString::fromStdString(request.initial_dir));
        if (native.exists()) {
            folder = native.isDir() ? native.absoluteFilePath() : native.absolutePath();
        } else if (const auto found = resolver_.resolve(request.initial_dir)) {
            const QFileInfo info(QString::fromStdString(found->string()));
            folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        }
    }
    QFileDialog dialog(parent_, to_qt(request.title), folder);
    // Qt's own dialog: its filters match without regard to case on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    const QStringList filters = qt_name_filters(request.filter.empty() ? "All Files|*.*" : request.filter);
    dialog.setNameFilters(filters);
    const int index =
        request.filter_index >= 1 && request.filter_index <= filters.size() ? request.filter_index : 1;
    dialog.selectNameFilter(filters[index - 1]);
    if (!request.file_name.empty()) dialog.selectFile(QString::fromStdString(request.file_name));
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? std::string() : QDir::toNativeSeparators(chosen.front()).toStdString();
}

} // namespace tarvex
