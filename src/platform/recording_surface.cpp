/*
 * Records drawing calls as DrawCall snapshots instead of painting, while tracking scale, pen,
 * fill, font and current position the way a real surface would. Each drawing method builds its
 * call through make, which copies the current state into it, then adds its own coordinates and
 * moves the current position. It hands the call to keep, which counts it and stores it only while
 * keeping is on. Text is measured in pixels and converted to logical units by the ratio of scale
 * size to pixel size.
 */
#include "platform/recording_surface.h"

#include <cmath>

namespace tarvex {

RecordingSurface::RecordingSurface(int pixel_width, int pixel_height)
    : width_px_(pixel_width), height_px_(pixel_height), width_(pixel_width), height_(pixel_height) {}

std::vector<DrawCall> RecordingSurface::calls_of(DrawCall::Kind kind) const {
    std::vector<DrawCall> out;
    for (const auto& c : calls_)
        if (c.kind == kind) out.push_back(c);
    return out;
}

std::vector<DrawCall> RecordingSurface::texts(std::string_view text) const {
    std::vector<DrawCall> out;
    for (const auto& c : calls_)
        if (c.kind == DrawCall::Kind::text && c.text == text) out.push_back(c);
    return out;
}

DrawCall RecordingSurface::make(DrawCall::Kind kind) const {
    DrawCall call;
    call.kind = kind;
    call.pen = pen_;
    call.fill = fill_;
    call.fill_style = fill_style_;
    call.width = pen_width_;
    call.mode = mode_;
    return call;
}

void RecordingSurface::keep(DrawCall&& call) {
    // The count rises even when the call is not stored, so call_count stays correct when keeping
    // is off.
    ++count_;
    if (keep_) calls_.push_back(std::move(call));
}

void RecordingSurface::set_scale(double left, double top, double width, double height) {
    left_ = left, top_ = top, width_ = width, height_ = height;
    DrawCall call = make(DrawCall::Kind::set_scale);
    call.x1 = left, call.y1 = top, call.x2 = width, call.y2 = height;
    keep(std::move(call));
}

void RecordingSurface::clear() {
    // Clearing puts the current position back at the scale's top-left corner.
    cx_ = left_, cy_ = top_;
    keep(make(DrawCall::Kind::clear));
}

void RecordingSurface::line(double x1, double y1, double x2, double y2) {
    DrawCall call = make(DrawCall::Kind::line);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2;
    cx_ = x2, cy_ = y2;
    keep(std::move(call));
}

void RecordingSurface::box(double x1, double y1, double x2, double y2, bool filled) {
    DrawCall call = make(DrawCall::Kind::box);
    call.x1 = x1, call.y1 = y1, call.x2 = x2, call.y2 = y2;
    // A box is recorded as filled either when asked or when the fill style is solid.
    call.filled = filled || fill_style_ == FillStyle::solid;
    cx_ = x2, cy_ = y2;
    keep(std::move(call));
}

void RecordingSurface::point(double x, double y) {
    DrawCall call = make(DrawCall::Kind::point);
    call.x1 = x, call.y1 = y;
    cx_ = x, cy_ = y;
    keep(std::move(call));
}

void RecordingSurface::filled_ellipse(double cx, double cy, double radius, double aspect) {
    DrawCall call = make(DrawCall::Kind::ellipse);
    // Unlike the other drawing calls, the ellipse leaves the current position where it was.
    call.x1 = cx, call.y1 = cy, call.radius = radius, call.aspect = aspect;
    keep(std::move(call));
}

void RecordingSurface::text(double x, double y, std::string_view text) {
    DrawCall call = make(DrawCall::Kind::text);
    call.x1 = x, call.y1 = y, call.text = text, call.font = font_;
    // The current position moves to the end of the text, so text that follows continues after it.
    cx_ = x + text_width(text), cy_ = y;
    keep(std::move(call));
}

double RecordingSurface::text_width(std::string_view text) const {
    // Example: font size 10, not bold, gives 6 pixels per character, so 5 characters are 30
    // pixels. With a scale width of 100 on 200 pixels that is 15 units. fabs keeps the result
    // positive when the scale width is negative.
    const double per_char = font_.size * (font_.bold ? 0.66 : 0.6);
    const double pixels = per_char * static_cast<double>(text.size());
    return pixels * std::fabs(width_) / width_px_;
}

double RecordingSurface::text_height(std::string_view) const {
    // Example: font size 10 gives 15 pixels, which is 7.5 units with a scale height of 300 on 600
    // pixels.
    return font_.size * 1.5 * std::fabs(height_) / height_px_;
}

} // namespace tarvex
