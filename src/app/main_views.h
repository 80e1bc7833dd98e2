#pragma once
// The three views of MainView and their scroll bars, without the window: the timing table with
// its interaction, and the graph and the track map as view modules (graph_and_track.h). The window
// forwards its surfaces' events here; everything that redraws goes through redraw_table,
// redraw_track and redraw_graph.

#include "app/view_module.h"
#include "platform/drawing_surface.h"
#include "platform/scroll_bar.h"
#include "platform/table_scroll_bar.h"
#include "views/table/hot_regions.h"
#include "views/table/table_interaction.h"

#include <functional>
#include <memory>
#include <string>

namespace tarvex {

struct AppState;
class Dialogs;

struct ViewSurfaces {
    DrawingSurface& table;
    TableScrollBar& tableVertScroll;
    TableScrollBar& tableHscroll;
    DrawingSurface& graphView;
    ScrollBar& graphviewhscroll;
    DrawingSurface& trackView;
};

// The popups the table opens at the mouse pointer.
class PopupMenus {
public:
    virtual ~PopupMenus() = default;
    virtual void open_car_popup() = 0;
    virtual void open_lap_popup() = 0;
};

class MainViews : public TableWindow {
public:
    // repaint lets the window show what was drawn (the table's last redraw step).
    MainViews(AppState& app, ViewSurfaces surfaces, PopupMenus& popups, Dialogs& dialogs,
              std::function<void()> repaint = {});
    ~MainViews() override;

    void redraw_table() override;
    void redraw_track() override;
    void redraw_graph() override;
    void open_car_popup() override { popups_.open_car_popup(); }
    void open_lap_popup() override { popups_.open_lap_popup(); }
    // Table, map, graph: after any change of selection, colour or the set of cars.
    void redraw_all();

    // The circuit changed: the map's window becomes x -1500..1500, y 1500..-1500 and it is erased.
    // With "Fit Circuit on Load" the map's next redraw after the load fits it to the new circuit.
    void reset_track_map();
    // "Fit Circuit": the map shows the whole circuit.
    void fit_circuit() { track_->fit(); }
    // tableVertScroll to its maximum.
    void scroll_table_to_end();
    // The circuit's AI line, handed to the track map module.
    void read_ai_line(const std::string& f1_2000_dir, const std::string& ai_file);
    void fit_track_outline();

    TableInteraction& table() { return interaction_; }
    const HotRegions& regions() const { return regions_; }
    ViewModule& graph() { return *graph_; }
    ViewModule& track() { return *track_; }
    // Replaces a view module (make_graph_and_track_views gives the first ones).
    void set_graph(std::unique_ptr<ViewModule> graph) { graph_ = std::move(graph); }
    void set_track(std::unique_ptr<ViewModule> track) { track_ = std::move(track); }
    const ViewSurfaces& surfaces() const { return surfaces_; }

private:
    AppState& app_;
    ViewSurfaces surfaces_;
    PopupMenus& popups_;
    Dialogs& dialogs_;
    std::function<void()> repaint_;
    HotRegions regions_;
    TableInteraction interaction_;
    std::unique_ptr<ViewModule> graph_;
    std::unique_ptr<ViewModule> track_;
    bool fit_pending_ = false;
};

} // namespace tarvex
