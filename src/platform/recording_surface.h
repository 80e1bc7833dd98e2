#pragma once
// A drawing surface that keeps every call with its arguments, for tests and benchmarks.
// Text is measured by a fixed rule so that layouts can be checked to the unit:
// a character is 0.6 x the font size wide (0.66 x when bold) and a line 1.5 x the size high, in
// pixels, converted to logical units through the scale.

#include "platform/drawing_surface.h"

#include <string>
#include <vector>

namespace tarvex {

struct DrawCall {
    enum class Kind { clear, line, box, point, ellipse, text, set_scale } kind = Kind::clear;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0; // line and box corners; point, ellipse centre and text at x1, y1
    double radius = 0, aspect = 0;          // ellipse
    bool filled = false;                    // box
    std::string text;
    Rgb pen = 0;
    Rgb fill = 0;
    FillStyle fill_style = FillStyle::transparent;
    int width = 1;
    DrawMode mode = DrawMode::copy;
    Font font;
};

class RecordingSurface : public DrawingSurface {
public:
    RecordingSurface(int pixel_width, int pixel_height);

    // When false, only the count of drawing calls is kept (benchmarks).
    void set_keeping_calls(bool keep) { keep_ = keep; }
    const std::vector<DrawCall>& calls() const { return calls_; }
    std::size_t call_count() const { return count_; }
    void forget_calls() { calls_.clear(), count_ = 0; }
    void resize(int pixel_width, int pixel_height) { width_px_ = pixel_width, height_px_ = pixel_height; }

    // Calls of one kind, in order.
    std::vector<DrawCall> calls_of(DrawCall::Kind kind) const;
    // Text calls whose text equals text.
    std::vector<DrawCall> texts(std::string_view text) const;

    MousePointer mouse_pointer() const { return pointer_; }
    const std::string& tool_tip() const { return tool_tip_; }

    void set_scale(double left, double top, double width, double height) override;
    double scale_left() const override { return left_; }
    double scale_top() const override { return top_; }
    double scale_width() const override { return width_; }
    double scale_height() const override { return height_; }
    int pixel_width() const override { return width_px_; }
    int pixel_height() const override { return height_px_; }
    void clear() override;
    void set_background(Rgb colour) override { background_ = colour; }
    Rgb background() const { return background_; }
    void set_pen_colour(Rgb colour) override { pen_ = colour; }
    Rgb pen_colour() const override { return pen_; }
    void set_pen_width(int pixels) override { pen_width_ = pixels; }
    int pen_width() const override { return pen_width_; }
    void set_fill(Rgb colour, FillStyle style) override { fill_ = colour, fill_style_ = style; }
    void set_draw_mode(DrawMode mode) override { mode_ = mode; }
    DrawMode draw_mode() const { return mode_; }
    void set_font(const Font& font) override { font_ = font; }
    const Font& font() const override { return font_; }
    double current_x() const override { return cx_; }
    double current_y() const override { return cy_; }
    void move_to(double x, double y) override { cx_ = x, cy_ = y; }
    void line(double x1, double y1, double x2, double y2) override;
    void box(double x1, double y1, double x2, double y2, bool filled) override;
    void point(double x, double y) override;
    void filled_ellipse(double cx, double cy, double radius, double aspect) override;
    void text(double x, double y, std::string_view text) override;
    double text_width(std::string_view text) const override;
    double text_height(std::string_view text) const override;
    void set_mouse_pointer(MousePointer pointer) override { pointer_ = pointer; }
    void set_tool_tip(std::string_view text) override { tool_tip_ = text; }

private:
    DrawCall make(DrawCall::Kind kind) const;
    void keep(DrawCall&& call);

    int width_px_, height_px_;
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    Rgb background_ = 0, pen_ = 0, fill_ = 0;
    FillStyle fill_style_ = FillStyle::transparent;
    int pen_width_ = 1;
    DrawMode mode_ = DrawMode::copy;
    Font font_;
    double cx_ = 0, cy_ = 0;
    MousePointer pointer_ = MousePointer::normal;
    std::string tool_tip_;
    bool keep_ = true;
    std::vector<DrawCall> calls_;
    std::size_t count_ = 0;
};

} // namespace tarvex
