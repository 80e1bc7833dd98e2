// The lap exchange's commands as the window calls them (see module_hooks.h).
#include "app/module_hooks.h"

#include "app/app_state.h"
#include "app/main_views.h"
#include "exchange/exchange_commands.h"
#include "exchange/hotlap_import.h"
#include "platform/dialogs.h"

#include <filesystem>
#include <system_error>

namespace tarvex {

bool import_hotlap_file(ExchangeContext& context, const std::string& path) {
    return import_hotlap(context.view.app.program, path, context.loading);
}

void MnuImportHotLap_command(ExchangeContext& context) {
    AppState& app = context.view.app;
    // The loading hooks are passed on so the import gets the window's redraws and messages while
    // it reads the file.
    import_hotlap_command(app.program, app.settings, context.view.dialogs, context.loading);
}

void MnuExportLap_command(ExchangeContext& context, int car, int lap) {
    AppState& app = context.view.app;
    export_hotlap_command(app.program.race, app.settings, context.view.dialogs, car, lap);
}

void MnuAscii_command(ExchangeContext& context) {
    // "out.txt" goes to the current folder.
    std::error_code ec;
    // current_path can fail, for example when the folder has been removed; this form reports the
    // failure through ec instead of throwing, and "." is used then.
    const std::filesystem::path folder = std::filesystem::current_path(ec);
    export_ascii_command(context.view.app.program.race, context.view.dialogs, ec ? "." : folder);
}

} // namespace tarvex
