/*
 * Wraps the graph and track handlers as two view modules that share one SharedViews. That shared
 * object holds a TrackMap rooted at the data folder's tracks directory, a ViewContext over the
 * race, the view state and the window's surfaces, and the game path resolver. Each module only
 * forwards its events to free functions that take that context. make_graph_and_track_views creates
 * the shared state once and gives the same pointer to both modules, so the state lives until the
 * later of the two modules is destroyed.
 */
#include "app/graph_and_track.h"

#include "app/app_state.h"
#include "app/main_views.h"
#include "views/graph/graph_navigation.h"
#include "views/graph/view_context.h"
#include "views/track/map_fit.h"
#include "views/track/track_map.h"
#include "views/track/track_navigation.h"

namespace tarvex {

namespace {

// What both views work on: the map's state and the handlers' context over the window's controls.
struct SharedViews {
    // map is declared before context, so it is constructed first and context is built from a
    // finished map; swapping the two fields would break that order.
    SharedViews(AppState& app, const ViewSurfaces& s)
        : map{std::filesystem::path(app.folders.data_dir) / "tracks", {}, {}},
          context{app.program.race, app.view, s.graphView, s.trackView, s.graphviewhscroll, map},
          resolver(app.paths) {}
    TrackMap map;
    ViewContext context;
    // This is a reference to app.paths, so the AppState must outlive both modules.
    const GamePathResolver& resolver;
};

class GraphModule : public ViewModule {
public:
    explicit GraphModule(std::shared_ptr<SharedViews> shared) : s_(std::move(shared)) {}
    void redraw() override { redraw_graph(s_->context); }
    void mouse_down(int button, int, double x, double y) override {
        // The handlers learn only whether the left button was pressed; any other button arrives as
        // false.
        graphView_MouseDown(s_->context, button == left_button, x, y);
    }
    void mouse_move(int, int, double x, double y) override { graphView_MouseMove(s_->context, x, y); }
    void mouse_up(int, int, double x, double y) override { graphView_MouseUp(s_->context, x, y); }
    void key_press(char key) override { graphView_KeyPress(s_->context, key); }
    void scroll_changed() override { graphviewhscroll_Change(s_->context); }
    void set_cursor(double position) override {
        s_->context.view.cursor_pos = position;
        centre_on_cursor(s_->context, position);
    }
    void wheel(int notches, int shift, double x, double) override {
        // Ctrl+wheel zooms, the plain wheel scrolls.
        if (shift & 2)
            graph_wheel_zoom(s_->context, notches, x);
        else
            graph_wheel_scroll(s_->context, notches);
    }

private:
    std::shared_ptr<SharedViews> s_;
};

class TrackModule : public ViewModule {
public:
    explicit TrackModule(std::shared_ptr<SharedViews> shared) : s_(std::move(shared)) {}
    void redraw() override { redraw_track(s_->context); }
    void mouse_down(int button, int, double x, double y) override {
        trackView_MouseDown(s_->context, button == left_button, x, y);
    }
    void mouse_move(int, int, double x, double y) override { trackView_MouseMove(s_->context, x, y); }
    void mouse_up(int, int, double x, double y) override { trackView_MouseUp(s_->context, x, y); }
    void key_press(char key) override { trackView_KeyPress(s_->context, key); }
    void wheel(int notches, int, double x, double y) override {
        track_wheel_zoom(s_->context, notches, x, y);
    }
    bool fit() override { return fit_circuit(s_->context); }
    void read_ai_line(const std::string& f1_2000_dir, const std::string& ai_file) override {
        // Fills the shared map's ai field from f1_2000_dir and ai_file through the game path
        // resolver.
        tarvex::read_ai_line(s_->map.ai, s_->resolver, f1_2000_dir, ai_file);
    }
    // Fits the outline to the same race that the context of both modules reads.
    void fit_track_outline() override { tarvex::fit_track_outline(s_->map, s_->context.race); }

private:
    std::shared_ptr<SharedViews> s_;
};

} // namespace

GraphAndTrackViews make_graph_and_track_views(ModuleContext& context) {
    auto shared = std::make_shared<SharedViews>(context.app, context.views.surfaces());
    return {std::make_unique<GraphModule>(shared), std::make_unique<TrackModule>(shared)};
}

} // namespace tarvex
