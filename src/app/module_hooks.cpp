// Plug points of the modules built beside the window (see module_hooks.h). The bodies here are the
// stand-ins used until a module lands; each is replaced by a call into that module.
#include "app/module_hooks.h"

#include "app/main_views.h"
#include "platform/dialogs.h"

namespace tarvex {

namespace {

void not_available(Dialogs& dialogs, const std::string& what) {
    dialogs.message_box({what + " is not available in this version.", MessageIcon::warning});
}

} // namespace

std::unique_ptr<ViewModule> make_graph_view(ViewContext& context) {
    // The telemetry graph: an adapter calling redraw_graph and the graphView handlers goes here.
    return std::make_unique<BlankView>(context.views.surfaces().graphView);
}

std::unique_ptr<ViewModule> make_track_view(ViewContext& context) {
    // The track map: an adapter calling redraw_track, the trackView handlers and the AI line
    // reader goes here.
    return std::make_unique<BlankView>(context.views.surfaces().trackView);
}

bool import_hotlap_file(ExchangeContext& context, const std::string&) {
    // The hotlap import goes here.
    not_available(context.view.dialogs, "Hotlap import");
    return false;
}

void MnuImportHotLap_command(ExchangeContext& context) {
    not_available(context.view.dialogs, "Hotlap import");
}

void MnuExportLap_command(ExchangeContext& context, int, int) {
    not_available(context.view.dialogs, "Hotlap export");
}

void MnuAscii_command(ExchangeContext& context) {
    not_available(context.view.dialogs, "Text export");
}

} // namespace tarvex
