#pragma once
// The lap exchange's menu commands. The window only forwards its menu clicks here; dialogs,
// settings, redraws, the AI line reader and message boxes come in through the interfaces.
//
// Strings handed to and taken from the file dialogs are native paths (UTF-8); texts of the race
// data and of messages are Windows-1252.

#include "platform/dialogs.h"
#include "platform/ini_settings.h"
#include "replay/loading.h"
#include "replay/program_state.h"

#include <filesystem>

namespace tarvex {

// "Export as Hotlap..." (MnuExportLap) for the lap popup's car slot and lap (popup_car,
// popup_lap). A lap that cannot be exported (see can_export_lap) is refused with a message and
// nothing is written. Otherwise: the proposed file name, "Last_Export" read with that name as its
// default, the save dialog, the file written through a temporary file, "Last_Export" set to the
// chosen directory, a beep and "Lap saved OK". A cancelled dialog changes nothing more; a failed
// write is reported with its reason, leaves any earlier file as it was and "Last_Export" as it
// was. Returns whether a file was written.
bool export_hotlap_command(const RaceData& race, IniSettings& settings, Dialogs& dialogs, int car, int lap);

// "Import Hotlap..." (MnuImportHotLap). Does nothing while `loading` is set. Otherwise the open
// dialog starts in "Last_Import"; a chosen file stores its directory there and is imported with
// import_hotlap (whose messages go through hooks.show_message). Returns whether a car was added.
bool import_hotlap_command(ProgramState& state, IniSettings& settings, Dialogs& dialogs, LoadingHooks& hooks);

// "Export ASCII" (MnuAscii): writes "out.txt" into `folder` (the window passes the current
// folder). No dialog; only a failed write is reported. Returns whether the file was written.
bool export_ascii_command(const RaceData& race, Dialogs& dialogs, const std::filesystem::path& folder);

} // namespace tarvex
