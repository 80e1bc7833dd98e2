#pragma once
// The drawing surface of the window: a widget whose picture persists between redraws (a backing
// image that is painted on every expose). Logical coordinates map linearly onto the widget; mouse
// positions are reported in them. The not-XOR mode turns each pixel into NOT (pen XOR pixel), so
// a rubber band drawn twice vanishes.
// On a high-density screen (device pixel ratio 1.25, 2, ...) the backing image has the screen's
// device pixels, so lines and text are as fine as the screen: pixel_width() and the coordinates
// stay in the widget's (logical) pixels, a 1-pixel pen draws one device pixel, wider pens scale.

#include "platform/drawing_surface.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QLineF>
#include <QWidget>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarvex {

// A line of a wide pen with round caps, without anti-aliasing: fills every pixel of `image` whose
// centre lies within `radius` of the segment from a to b (device pixels, clipped to the image, which
// must have 32-bit pixels such as the surface's Format_RGB32: any other is left as it is); a
// centre exactly on the edge counts on the bottom and right sides only. A line of no length fills
// nothing, as Qt's do.
void fill_round_capped_line(QImage& image, QPointF a, QPointF b, double radius, QRgb colour);

class SurfaceWidget : public QWidget, public DrawingSurface {
    Q_OBJECT
public:
    explicit SurfaceWidget(QWidget* parent = nullptr);
    ~SurfaceWidget() override;

    // The picture as drawn so far, in device pixels (its devicePixelRatio() says how many per pixel).
    QImage picture();
    // Give the widget the keyboard focus whenever the mouse moves over it.
    void set_focus_on_mouse_move(bool on) { focus_on_move_ = on; }

    void set_scale(double left, double top, double width, double height) override;
    double scale_left() const override { return left_; }
    double scale_top() const override { return top_; }
    double scale_width() const override { return width_; }
    double scale_height() const override { return height_; }
    int pixel_width() const override;
    int pixel_height() const override;
    void clear() override;
    void set_background(Rgb colour) override { background_ = colour; }
    void set_pen_colour(Rgb colour) override { pen_ = colour; }
    Rgb pen_colour() const override { return pen_; }
    void set_pen_width(int pixels) override { pen_width_ = pixels < 1 ? 1 : pixels; }
    int pen_width() const override { return pen_width_; }
    void set_fill(Rgb colour, FillStyle style) override { fill_ = colour, fill_style_ = style; }
    void set_draw_mode(DrawMode mode) override { mode_ = mode; }
    void set_font(const Font& font) override;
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
    void set_mouse_pointer(MousePointer pointer) override;
    void set_tool_tip(std::string_view text) override;

    // Logical position of a pixel position.
    QPointF to_logical(QPointF pixel) const;
    QPointF to_pixels(double x, double y) const;

signals:
    // Buttons: left 1, right 2, middle 4 (while moving: those held). Shift: shift 1, ctrl 2, alt 4.
    void mouse_down(int button, int shift, double x, double y);
    void mouse_move(int button, int shift, double x, double y);
    void mouse_up(int button, int shift, double x, double y);
    // A typed character, in the program's character set.
    void key_press(char key);
    // The mouse wheel turned by whole notches (15 degrees each; > 0 away from the user) over (x, y).
    void wheel_turned(int notches, int shift, double x, double y);
    // The device pixel ratio changed (the window moved to another screen): the picture has been
    // cleared at the new ratio and wants redrawing.
    void resolution_changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPainter& painter();
    void end_painting();
    void fit_image();
    // Sets the painter up for the current pen and mode, after drawing the lines still waiting.
    void prepare_pen(QPainter& p);
    void apply_pen(QPainter& p, Rgb colour, int width, DrawMode mode);
    void flush_lines();
    double dots_per_inch() const;
    double device_ratio() const;

    QImage image_;
    QPainter painter_;
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    Rgb background_ = 0, pen_ = 0, fill_ = 0;
    FillStyle fill_style_ = FillStyle::transparent;
    int pen_width_ = 1;
    DrawMode mode_ = DrawMode::copy;
    Font font_;
    // A font as Qt draws it, with the advances in pixels of the texts measured in it. A table row
    // switches between a few fonts several times; each keeps what it has measured.
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // A text as measured, and once drawn, its glyphs as placed (positions from its baseline).
    struct LaidOutText {
        double advance = 0;
        bool glyphs_ready = false;
        QList<QGlyphRun> glyphs;
    };
    struct QtFont {
        Font font;
        QFont qfont;
        QFontMetricsF metrics;
        mutable std::unordered_map<std::string, LaidOutText, StringHash, std::equal_to<>> texts;
    };
    static constexpr std::size_t max_cached_fonts = 16;
    static constexpr std::size_t max_cached_texts = 4096;
    std::vector<std::unique_ptr<QtFont>> fonts_;
    const QtFont* qt_font_ = nullptr; // of font_
    const QtFont& find_font(const Font& font);
    LaidOutText& laid_out(std::string_view text) const;
    double text_advance(std::string_view text) const { return laid_out(text).advance; }
    // What the active painter was last given (reset when painting begins).
    struct AppliedState {
        bool valid = false;
        Rgb colour = 0;
        int width = 0;
        DrawMode mode = DrawMode::copy;
    } applied_;
    // Lines in one pen (copy mode) not yet drawn, in pixels, as runs of connected lines: drawn (one
    // polyline per run of 1-pixel lines, wider ones filled line by line) by the next other drawing
    // call, the next line in another pen, or when painting ends.
    struct WaitingLines {
        Rgb colour = 0;
        int width = 1;
        // Connected lines share their joints: run k is points[starts[k]] .. points[starts[k + 1] - 1].
        std::vector<QPointF> points;
        std::vector<int> starts;
        bool empty() const { return points.empty(); }
        void clear() { points.clear(), starts.clear(); }
    } waiting_;
    double cx_ = 0, cy_ = 0;
    std::string tool_tip_;
    bool focus_on_move_ = false;
    int wheel_rest_ = 0; // eighths of a degree not yet a whole notch (fine-grained wheels, touchpads)
};

} // namespace tarvex
