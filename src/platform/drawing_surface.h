#pragma once
// The one drawing interface every view draws through. The Qt widget implements it for the
// window; RecordingSurface implements it for tests and benchmarks.
//
// Coordinates are logical: set_scale maps a window (left, top, width, height) linearly onto the
// surface's client area. A negative height makes y grow upwards (the graph and the map).

#include "platform/colour.h"

#include <string>
#include <string_view>

namespace tarvex {

enum class DrawMode { copy, not_xor };
enum class FillStyle { solid, transparent };
enum class MousePointer { normal, hand, hourglass };

struct Font {
    std::string name = "Arial"; // "Arial" and "Small Fonts" map onto installed faces
    double size = 8;            // points
    bool bold = false;
    bool italic = false;
    bool operator==(const Font&) const = default;
};

class DrawingSurface {
public:
    virtual ~DrawingSurface() = default;

    // Logical coordinate window.
    virtual void set_scale(double left, double top, double width, double height) = 0;
    virtual double scale_left() const = 0;
    virtual double scale_top() const = 0;
    virtual double scale_width() const = 0;
    virtual double scale_height() const = 0;
    // Size of the client area in pixels.
    virtual int pixel_width() const = 0;
    virtual int pixel_height() const = 0;

    // Erases everything to the background colour and sets the current position to (left, top).
    virtual void clear() = 0;
    virtual void set_background(Rgb colour) = 0;

    // Pen (lines, outlines, points and text colour).
    virtual void set_pen_colour(Rgb colour) = 0;
    virtual Rgb pen_colour() const = 0;
    virtual void set_pen_width(int pixels) = 0;
    virtual int pen_width() const = 0;
    virtual void set_fill(Rgb colour, FillStyle style) = 0;
    virtual void set_draw_mode(DrawMode mode) = 0;
    virtual void set_font(const Font& font) = 0;
    virtual const Font& font() const = 0;

    // Current position: lines end there, points set it, text continues from it.
    virtual double current_x() const = 0;
    virtual double current_y() const = 0;
    virtual void move_to(double x, double y) = 0;

    // A line from (x1, y1) to (x2, y2); the current position becomes (x2, y2).
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    // A line from the current position to (x, y), which becomes the current position.
    void line_to(double x, double y) { line(current_x(), current_y(), x, y); }
    // A rectangle with corners (x1, y1) and (x2, y2): outlined in the pen colour, and filled with
    // the fill colour when filled is true or the fill style is solid.
    virtual void box(double x1, double y1, double x2, double y2, bool filled) = 0;
    // One pixel in the pen colour; the current position becomes (x, y).
    virtual void point(double x, double y) = 0;
    // An ellipse centred on (cx, cy), outlined in the pen colour and filled with the fill colour.
    // radius is the horizontal radius when aspect (height / width) is 1 or less, else the vertical one.
    virtual void filled_ellipse(double cx, double cy, double radius, double aspect) = 0;
    // Text with its top-left corner at (x, y), in the pen colour and the current font.
    // The current position moves to the end of the text on the same line.
    virtual void text(double x, double y, std::string_view text) = 0;
    // Measured size of text in the current font, as positive logical distances.
    virtual double text_width(std::string_view text) const = 0;
    virtual double text_height(std::string_view text) const = 0;

    virtual void set_mouse_pointer(MousePointer pointer) = 0;
    virtual void set_tool_tip(std::string_view text) = 0;
};

} // namespace tarvex
