#pragma once
// Layout of the main window: where its views and scroll bars sit (in twips, relative to the client
// area below the menu bar) and how a resize moves them. No window code: the window applies the
// numbers to its controls.

#include "platform/min_max.h"
#include "views/graph/view_windows.h"

namespace tarvex {

// Twips are 1/1440 inch: 15 twips per pixel at 96 dots per inch.
constexpr double twips_per_inch = 1440;
int twips_to_pixels(double twips, double dots_per_inch);
double pixels_to_twips(int pixels, double dots_per_inch);

struct TwipsRect {
    double left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsRect&) const = default;
};

struct MainLayout {
    TwipsRect table{240, 60, 11115, 2595};
    TwipsRect tableVertScroll{11340, 60, 195, 2595};
    TwipsRect tableHscroll{240, 2640, 11055, 195};
    TwipsRect ProgressLabel{120, 480, 2295, 315};
    TwipsRect trackView{240, 3000, 6555, 6135};
    TwipsRect graphView{7020, 3000, 4515, 5895};
    TwipsRect graphviewhscroll{6960, 8880, 4575, 255};
};

// Smallest window width and height (twips) the resize handler lays out; smaller windows keep
// their previous layout.
constexpr double smallest_laid_out_side = 7000;

// The resize handler's arithmetic for a window of the given outer size (twips). The map becomes a
// square that keeps its centre and its units per twip (the coarser of its two scales); the graph
// keeps its coordinate window. Returns false, changing nothing, for a window narrower or lower
// than 7000 twips; then nothing is redrawn either.
bool resize_main_view(MainLayout& layout, double window_width, double window_height, ScaleWindow& map,
                      ScaleWindow& graph);

} // namespace tarvex
