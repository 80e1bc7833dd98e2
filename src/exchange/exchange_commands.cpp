/*
 * Runs the lap exchange's menu commands against the Dialogs, IniSettings and LoadingHooks
 * interfaces. It converts between the dialogs' UTF-8 paths and the Windows-1252 texts of race data
 * and messages. The remembered folders change only once a file has been chosen.
 */
#include "exchange/exchange_commands.h"

#include "exchange/hotlap_file.h"
#include "exchange/hotlap_import.h"
#include "exchange/text_export.h"
#include "platform/ansi_text.h"

namespace tarvex {

bool export_hotlap_command(const RaceData& race, IniSettings& settings, Dialogs& dialogs, int car, int lap) {
    // The refusal is checked before any dialog opens, so an unexportable lap never brings up a
    // save dialog.
    if (auto refusal = export_lap_refusal(race, car, lap)) {
        dialogs.message_box({*refusal, MessageIcon::warning});
        return false;
    }
    // The name is built from Windows-1252 race texts, but the dialog takes UTF-8.
    const std::string proposed = ansi_to_utf8(proposed_hotlap_name(race, car, lap));
    FileDialogRequest request;
    request.title = "Export as Hotlap";
    request.initial_dir = settings.get_setting("Last_Export", proposed);
    request.file_name = proposed;
    request.filter = std::string(hotlap_filter);
    request.filter_index = 2;
    request.hide_read_only = true;
    const auto chosen = dialogs.save_file(request);
    if (!chosen || chosen->empty()) return false;

    // The failure reason is UTF-8 and is converted because message boxes take Windows-1252 text.
    if (auto failure = write_hotlap_file(race, car, lap, *chosen)) {
        dialogs.message_box({"The lap was not saved." + std::string(line_break) + utf8_to_ansi(*failure),
                             MessageIcon::critical});
        return false;
    }
    // This line is reached only after a successful write, so a failed or cancelled export leaves
    // Last_Export as it was.
    settings.set_setting("Last_Export", directory_of(*chosen));
    dialogs.beep();
    dialogs.message_box({"Lap saved OK", MessageIcon::none});
    return true;
}

bool import_hotlap_command(ProgramState& state, IniSettings& settings, Dialogs& dialogs,
                           LoadingHooks& hooks) {
    // No dialog opens and nothing is imported while a load is running.
    if (state.flags.loading) return false;
    FileDialogRequest request;
    request.title = "Import Hotlap";
    request.initial_dir = settings.get_setting("Last_Import", "");
    request.filter = std::string(hotlap_filter);
    request.filter_index = 2;
    request.hide_read_only = true;
    const auto chosen = dialogs.open_file(request);
    if (!chosen || chosen->empty()) return false;
    // The folder is stored before importing, so it is remembered even when import_hotlap refuses
    // the file.
    settings.set_setting("Last_Import", directory_of(*chosen));
    return import_hotlap(state, *chosen, hooks);
}

bool export_ascii_command(const RaceData& race, Dialogs& dialogs, const std::filesystem::path& folder) {
    if (auto failure = export_ascii(race, folder)) {
        dialogs.message_box(
            {"The text export was not written." + std::string(line_break) + utf8_to_ansi(*failure),
             MessageIcon::critical});
        return false;
    }
    return true;
}

} // namespace tarvex
