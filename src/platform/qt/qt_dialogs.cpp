/*
 * Shows the program's message, text-input and file dialogs with Qt, each run modally over the
 * parent widget. open_file and save_file share file_dialog, which sets up a QFileDialog through
 * prepare_file_dialog. That function picks a starting folder by trying the requested path natively
 * and then through the GamePathResolver, walking up when it is gone, and adds the home folder, the
 * Wine prefix and its drive_c folder to the sidebar. A chosen path is returned with native
 * separators.
 */
#include "platform/qt/qt_dialogs.h"

#include "platform/qt/file_filters.h"
#include "platform/qt/qt_text.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

namespace tarvex {

namespace {

// The none case leaves the switch and falls through to NoIcon below it.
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
    // A cancelled or closed dialog gives nothing, while an accepted empty field gives an empty
    // string, so callers can tell the two apart.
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

void prepare_file_dialog(QFileDialog& dialog, const FileDialogRequest& request, bool save,
                         const GamePathResolver& resolver) {
    // The folder is a native path, or a game-world one ("C:\" under the Wine prefix, a folder
    // stored in another letter case): try it as it is, then through the resolver.
    // A folder that is gone (a game without its "replay" folder yet) gives the nearest one above it.
    QString folder = QDir::homePath();
    std::string wanted = request.initial_dir;
    // Up to three tries, the path and two folders above it: a missing "c:\games\f1\replay\" is
    // tried, then "c:\games\f1\", then "c:\games\"; when none is found the home folder stays.
    for (int up = 0; up < 3 && !wanted.empty(); ++up) {
        const QFileInfo native(QString::fromStdString(wanted));
        if (native.exists()) {
            // An existing file gives the folder that holds it.
            folder = native.isDir() ? native.absoluteFilePath() : native.absolutePath();
            break;
        }
        if (const auto found = resolver.resolve(wanted)) {
            const QFileInfo info(QString::fromStdString(found->string()));
            folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
            break;
        }
        while (!wanted.empty() && (wanted.back() == '\\' || wanted.back() == '/')) wanted.pop_back();
        const std::size_t cut = wanted.find_last_of("\\/");
        // A name with no separator left has no parent folder to try.
        if (cut == std::string::npos) break;
        // The cut keeps the separator, so "c:\games" becomes "c:\", a drive root, rather than
        // "c:".
        wanted.resize(cut + 1);
    }
    dialog.setWindowTitle(to_qt(request.title));
    // Qt's own dialog: its filters match without regard to case on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setDirectory(folder);
    // "~/.wine" is hidden; the user should not have to type it.
    dialog.setFilter(dialog.filter() | QDir::Hidden);
    QList<QUrl> places = dialog.sidebarUrls();
    const auto add_place = [&places](const QString& path) {
        const QUrl url = QUrl::fromLocalFile(path);
        // Only existing folders are added, each once, so a missing Wine prefix or a start folder
        // equal to home adds nothing.
        if (QFileInfo(path).isDir() && !places.contains(url)) places << url;
    };
    add_place(QDir::homePath());
    const QString prefix = QString::fromStdString(resolver.wine_prefix().string());
    add_place(prefix);
    add_place(prefix + QStringLiteral("/drive_c"));
    add_place(folder);
    dialog.setSidebarUrls(places);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // With no filter every file is shown; case_blind_pattern turns "*.*" into "*".
    const QStringList filters = qt_name_filters(request.filter.empty() ? "All Files|*.*" : request.filter);
    dialog.setNameFilters(filters);
    // filter_index counts from 1 and one outside the list picks the first filter; qt_name_filters
    // never returns an empty list, so filters[index - 1] always exists.
    const int index =
        request.filter_index >= 1 && request.filter_index <= filters.size() ? request.filter_index : 1;
    dialog.selectNameFilter(filters[index - 1]);
    if (!request.file_name.empty()) dialog.selectFile(QString::fromStdString(request.file_name));
}

std::optional<std::string> QtDialogs::file_dialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(parent_);
    prepare_file_dialog(dialog, request, save, resolver_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    // An accepted dialog with no selected file gives an empty string rather than nothing.
    return chosen.isEmpty() ? std::string() : QDir::toNativeSeparators(chosen.front()).toStdString();
}

} // namespace tarvex
