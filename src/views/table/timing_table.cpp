/*
 * Draws the timing table onto a drawing surface and, while drawing, records the clickable regions
 * whose key texts the mouse handlers parse. draw_table_once clears the regions and paints the
 * title, credit and headers. draw_car then draws each slot's badge, names, keycode line, fastest
 * lap and lap cells. Finally the pass sizes both scroll bars from what was drawn and labels the
 * lap columns. redraw_table repeats the pass when a new maximum has moved a scroll bar.
 */
#include "views/table/timing_table.h"

#include "platform/ansi_text.h"
#include "platform/min_max.h"
#include "replay/car_name.h"
#include "replay/lap_analysis.h"
#include "replay/race_data.h"

namespace tarvex {

namespace {

// Content positions in the table's pixels.
constexpr double row_number_x = 7;
constexpr double badge_x = 35;
// Width a race number may take: the badge's (black on black beyond it).
constexpr double badge_room = 2 * 9.75;
constexpr double driver_x = 65;
constexpr double team_x = 220;
constexpr double fastest_x = 330;
constexpr double first_lap_x = 390;
constexpr double lap_step = 40;
constexpr double row_top = 30;
constexpr double row_height = 22;
constexpr double header_y = 29;
constexpr double row_region_left = 30;
constexpr double fastest_region_right = 375;

constexpr Rgb white = rgb(255, 255, 255);
constexpr Rgb header_colour = rgb(120, 255, 255);
constexpr Rgb credit_colour = rgb(120, 155, 205);
constexpr Rgb no_laps_colour = rgb(255, 50, 50);
constexpr Rgb lap_colour_plain = rgb(150, 150, 150);
constexpr Rgb lap_colour_fastest = rgb(255, 100, 255);
constexpr Rgb keycode_good = rgb(0, 255, 0);
constexpr Rgb keycode_bad = rgb(255, 0, 0);

constexpr const char* credit_text = "Tarvex - lap times, telemetry and track maps from F1-2000 replays";
constexpr const char* pit_text = "   P I T  ";

void set_font(DrawingSurface& s, double size, bool bold, bool italic = false) {
    s.set_font(Font{"Arial", size, bold, italic});
}

// Row 1 sits at 52 and row 2 at 74: the first row_top units hold the title and header, then one
// row height is added per car.
double row_y(int car) {
    return row_top + row_height * car;
}

std::string row_number_text(int car) {
    // "  0" for one digit, "00" otherwise.
    return car < 10 ? "  " + std::to_string(car) : std::to_string(car);
}

// Saturates at ±1e9 and maps NaN to the low end, so a huge or undefined extent cannot overflow the
// cast to int.
int clamp_to_int(double v) {
    if (!(v > -1e9)) return -1000000000;
    if (v > 1e9) return 1000000000;
    return static_cast<int>(v);
}

struct Extent {
    double max_x = 0;
    int max_lap = 0;
};

void draw_badge(DrawingSurface& s, double y, const std::string& number) {
    struct Step {
        double radius;
        Rgb colour;
    };
    // Three ellipses, from the largest and darkest to the smallest and brightest, each drawn over
    // the centre of the one before.
    static constexpr Step steps[] = {
        {9.75, rgb(178, 178, 0)}, {8.125, rgb(216, 216, 0)}, {6.5, rgb(255, 255, 0)}};
    s.set_pen_width(1);
    for (const Step& step : steps) {
        s.set_pen_colour(step.colour);
        s.set_fill(step.colour, FillStyle::solid);
        s.filled_ellipse(badge_x + 6, y + 6.5, step.radius, 0.65);
    }
    s.set_pen_colour(rgb(0, 0, 0));
    set_font(s, 12, true);
    if (number.empty()) return;
    // A race number wider than the badge (a damaged or made-up file) is drawn smaller, and cut short
    // with an ellipsis if it is still too wide.
    std::string shown = number;
    if (s.text_width(shown) > badge_room) set_font(s, 8, true);
    if (s.text_width(shown) > badge_room) {
        constexpr char ellipsis = '\x85';
        while (shown.size() > 1 && s.text_width(shown + ellipsis) > badge_room) shown.pop_back();
        shown += ellipsis;
    }
    s.text(badge_x + 6.5 - s.text_width(shown) / 2, y, shown);
}

void draw_laps(const RaceData& race, int c, double y, HotRegions& regions, DrawingSurface& s,
               Extent& extent) {
    const double lap_y = y + 1.5;
    for (int l = 1; l <= min(race.num_laps[c], max_laps); ++l) {
        const double column_x = first_lap_x + lap_step * (l - 1);
        // A nonzero lap flag marks a pit lap: it shows the PIT text and gets no region and no
        // frame, so it cannot be clicked or selected.
        const bool pit = race.lap_flag[c][l] != 0;
        const std::string cell = pit ? std::string(pit_text) : tform(race.lap_time[c][l]);
        if (!pit) {
            const double left = column_x - 3;
            // The region spans the cell text with 3 units before it and 1 after; e.g. a 30-wide
            // text in column 390 gives 387..421.
            const double right = left + s.text_width(cell) + 4;
            regions.add_hot_region(left, lap_y, right, lap_y + 10, lap_key(c, l));
            // Only a positive colour is framed; a negated (deselected) colour or zero draws no
            // frame.
            if (race.lap_colour[c][l] > 0) {
                s.set_pen_colour(race.lap_colour[c][l]);
                s.set_fill(race.lap_colour[c][l], FillStyle::transparent);
                s.box(left, lap_y, right, lap_y + 10, false);
            }
        }
        s.set_pen_colour(l == race.best_lap[c] ? lap_colour_fastest : lap_colour_plain);
        s.text(column_x, lap_y, cell);
        // The extent records the rightmost text end and the highest lap drawn, for the horizontal
        // scroll maximum and the lap headers.
        extent.max_x = max(extent.max_x, s.current_x());
        extent.max_lap = max(extent.max_lap, l);
    }
}

void draw_car(const RaceData& race, int c, bool keycodes_visible, double vs, HotRegions& regions,
              DrawingSurface& s, Extent& extent) {
    // Rows scroll vertically by subtracting the scroll value; horizontal scroll comes from the
    // surface scale the caller set.
    const double y = row_y(c) - vs;
    const CarNameParts name = split_car_name(race.car_name[c]);

    s.set_pen_colour(header_colour);
    set_font(s, 12, true);
    s.text(row_number_x, y, row_number_text(c));

    draw_badge(s, y, name.number);

    s.set_pen_colour(white);
    set_font(s, 12, true);
    s.text(driver_x, y, name.driver);
    const double after_driver_x = s.current_x(), after_driver_y = s.current_y();

    if (keycodes_visible) {
        set_font(s, 7, false);
        const std::string& validation = race.car_validation[c];
        s.set_pen_colour(keycode_is_failure(validation) ? keycode_bad : keycode_good);
        s.text(driver_x, y + 12, validation);
        // The keycode line goes under the driver name; the pen then returns to the end of the
        // name, so the drawing position is as it was before.
        s.move_to(after_driver_x, after_driver_y);
    }

    s.set_pen_colour(white);
    set_font(s, 12, true);
    s.text(team_x, y, name.team);
    // The row region runs from 30 to the end of the team text, covering the badge, driver and team
    // but not the row number.
    regions.add_hot_region(row_region_left, y, s.current_x(), y + 15, car_key(c, name.driver, name.team));

    // A slot with no laps gets no fastest-lap region and no lap cells, so it adds nothing to the
    // extent.
    if (race.num_laps[c] <= 0) {
        set_font(s, 8, false);
        s.set_pen_colour(no_laps_colour);
        s.text(fastest_x, y, "no laps completed");
        return;
    }
    if (race.best_lap[c] > 0) {
        s.text(fastest_x, y, tform(race.best_lap_time[c]));
        regions.add_hot_region(fastest_x, y, fastest_region_right, y + 15,
                               fastest_lap_key(c, race.best_lap[c]));
    } else {
        // Laps, but every one of them a pit lap: there is no fastest lap to show or to pick.
        set_font(s, 8, false);
        s.set_pen_colour(no_laps_colour);
        s.text(fastest_x, y, "no valid lap");
    }
    set_font(s, 8, false);
    draw_laps(race, c, y, regions, s, extent);
}

// One pass over the whole table at the scroll bars' current values.
void draw_table_once(const RaceData& race, bool keycodes_visible, TableParts& parts) {
    DrawingSurface& s = parts.table;
    const double vs = parts.tableVertScroll.value();
    const double hs = parts.tableHscroll.value();
    parts.regions.clear_hot_regions();
    s.set_background(rgb(0, 0, 0));
    s.clear();
    // Putting the scale's left edge at hs shifts every x by the horizontal scroll value; y is
    // shifted by subtracting vs in each call instead.
    s.set_scale(hs, 0, s.pixel_width(), s.pixel_height());
    s.set_draw_mode(DrawMode::copy);
    s.set_pen_width(1);

    s.set_pen_colour(white);
    set_font(s, 16, true);
    s.text(35, 4 - vs, race.current_track.empty() ? std::string("No Data Loaded") : race.current_track);

    set_font(s, 8, false, true);
    s.set_pen_colour(credit_colour);
    s.text(470, 5 - vs, credit_text);

    s.set_pen_colour(header_colour);
    set_font(s, 8, false);
    const double hy = header_y - vs;
    s.text(30, hy, "Car No.");
    s.text(driver_x, hy, "Driver");
    s.text(team_x, hy, "Team");
    s.text(fastest_x, hy, "Fastest Lap");
    // The rule runs 5000 units past the scale width, so it stays visible under horizontal scroll
    // up to that amount.
    s.line(0, hy + 12, s.scale_width() + 5000, hy + 12);

    Extent extent;
    // Slots beyond max_cars are not drawn, even if num_cars is larger.
    const int cars = min(race.num_cars, max_cars);
    for (int c = 1; c <= cars; ++c)
        draw_car(race, c, keycodes_visible, vs, parts.regions, s, extent);

    // The vertical maximum leaves 30 units under the last row; e.g. 10 cars end at row_y 250, so
    // on a 200-high scale the maximum is 80.
    const double last_line_y = cars > 0 ? row_y(cars) : header_y + 12;
    int v = clamp_to_int(last_line_y + 30 - s.scale_height());
    // The maximum is kept no lower than the minimum and is set only when it changes.
    if (v < parts.tableVertScroll.minimum()) v = parts.tableVertScroll.minimum();
    if (v != parts.tableVertScroll.maximum()) parts.tableVertScroll.set_maximum(v);

    // The horizontal maximum leaves 50 units past the furthest lap text.
    int h = clamp_to_int(extent.max_x - s.scale_width() + 50);
    if (h < parts.tableHscroll.minimum()) h = parts.tableHscroll.minimum();
    if (h != parts.tableHscroll.maximum()) parts.tableHscroll.set_maximum(h);

    // Lap headers are drawn last, once the extent is known: one for each lap column that any car
    // filled.
    for (int n = 1; n <= extent.max_lap; ++n) {
        s.set_pen_colour(header_colour);
        set_font(s, 8, false);
        s.text(first_lap_x + lap_step * (n - 1), hy, "  Lap" + number_to_text(n));
    }
}

} // namespace

// Each number follows its '=' directly, which is where the key parser starts reading.
std::string car_key(int car, const std::string& driver, const std::string& team) {
    return "Car=" + number_to_text(car) + ",id=" + driver + " / " + team;
}

std::string fastest_lap_key(int car, int lap) {
    return "Car=" + number_to_text(car) + ",Lap=" + number_to_text(lap) + " (Fastest Lap)";
}

std::string lap_key(int car, int lap) {
    return "Lap=" + number_to_text(lap) + ",Car=" + number_to_text(car);
}

bool keycode_is_failure(const std::string& validation) {
    // A verdict that could not be checked (".PLR file not found", "... not readable") is no pass.
    return validation == "Not Checked" || validation == "Not Validated" ||
           validation.find("FAIL") != std::string::npos ||
           validation.find("not found") != std::string::npos ||
           validation.find("not readable") != std::string::npos;
}

void redraw_table(const RaceData& race, bool keycodes_visible, TableParts parts,
                  const std::function<void()>& process_events) {
    // A lower maximum may pull a scroll bar's value down; the table is then drawn once more at the
    // new value (twice at most: the second pass sets the same maxima).
    for (int pass = 0; pass < 2; ++pass) {
        const int vs = parts.tableVertScroll.value(), hs = parts.tableHscroll.value();
        draw_table_once(race, keycodes_visible, parts);
        if (parts.tableVertScroll.value() == vs && parts.tableHscroll.value() == hs) break;
    }
    // Events are processed once, after the final pass, and not between passes.
    if (process_events) process_events();
}

} // namespace tarvex
