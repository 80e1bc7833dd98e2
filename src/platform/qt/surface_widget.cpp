#include "platform/qt/surface_widget.h"

#include "platform/qt/fonts.h"
#include "platform/qt/qt_text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextLayout>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>

namespace tarvex {

namespace {

QColor to_colour(Rgb c) {
    return QColor(red_of(c), green_of(c), blue_of(c));
}

int button_code(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int buttons_code(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
           (buttons & Qt::MiddleButton ? 4 : 0);
}

int shift_code(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// The x interval where a*x + b lies within [lo, hi]: all x when a is 0 and b does, none when not.
void solve_within(double a, double b, double lo, double hi, double& from, double& to) {
    if (a == 0) {
        from = lo <= b && b <= hi ? -HUGE_VAL : HUGE_VAL;
        to = -from;
        return;
    }
    from = (lo - b) / a, to = (hi - b) / a;
    if (from > to) std::swap(from, to);
}

} // namespace

void fill_round_capped_line(QImage& image, QPointF a, QPointF b, double radius, QRgb colour) {
    if (image.depth() != 32 || !(radius > 0) || !std::isfinite(a.x() + a.y() + b.x() + b.y() + radius)) return;
    const double dx = b.x() - a.x(), dy = b.y() - a.y(), length2 = dx * dx + dy * dy;
    if (length2 == 0) return; // a line of no length draws nothing, as Qt's wide lines do
    const double r2 = radius * radius;
    // A pixel is sampled a hair above and left of its centre, so that a centre exactly on the edge
    // counts on the line's bottom and right sides only, as in Qt's fills (a 3-pixel line on y = 20
    // takes rows 19 to 21).
    constexpr double hair = 1.0 / 1024;
    const double top = std::min(a.y(), b.y()) - radius, bottom = std::max(a.y(), b.y()) + radius;
    // Kept within the picture before they become whole numbers (coordinates may be huge).
    const int first = static_cast<int>(std::clamp(std::ceil(top - 0.5 + hair), 0.0, 1.0 * image.height()));
    const int last = static_cast<int>(std::clamp(std::floor(bottom - 0.5 + hair), -1.0, image.height() - 1.0));
    for (int row = first; row <= last; ++row) {
        const double y = row + 0.5 - hair;
        // The row crosses the capsule in one interval: the union of what it crosses of the two end
        // discs and of the band between them.
        double lo = HUGE_VAL, hi = -HUGE_VAL;
        for (const QPointF& end : {a, b}) {
            const double ey = y - end.y();
            if (ey * ey > r2) continue;
            const double half = std::sqrt(r2 - ey * ey);
            lo = std::min(lo, end.x() - half), hi = std::max(hi, end.x() + half);
        }
        // Along the line: 0 <= (p - a).d <= |d|^2; across it: |(p - a) x d| <= radius |d|.
        double along_from, along_to, across_from, across_to;
        solve_within(dx, (y - a.y()) * dy - a.x() * dx, 0, length2, along_from, along_to);
        const double reach = radius * std::sqrt(length2);
        solve_within(dy, -a.x() * dy - (y - a.y()) * dx, -reach, reach, across_from, across_to);
        const double from = std::max(along_from, across_from), to = std::min(along_to, across_to);
        if (from <= to) lo = std::min(lo, from), hi = std::max(hi, to);
        if (!(lo <= hi)) continue;
        // Pixels sampled inside.
        const double left = std::max(std::ceil(lo - 0.5 + hair), 0.0);
        const double right = std::min(std::floor(hi - 0.5 + hair), image.width() - 1.0);
        if (left > right) continue;
        QRgb* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
        std::fill(pixels + static_cast<int>(left), pixels + static_cast<int>(right) + 1, colour);
    }
}

SurfaceWidget::SurfaceWidget(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    qt_font_ = &find_font(font_);
}

SurfaceWidget::~SurfaceWidget() {
    end_painting();
}

double SurfaceWidget::dots_per_inch() const {
    const int dpi = logicalDpiY();
    return dpi > 0 ? dpi : 96;
}

int SurfaceWidget::pixel_width() const {
    return width() > 0 ? width() : 1;
}
int SurfaceWidget::pixel_height() const {
    return height() > 0 ? height() : 1;
}

QPointF SurfaceWidget::to_pixels(double x, double y) const {
    return {(x - left_) * pixel_width() / width_, (y - top_) * pixel_height() / height_};
}

QPointF SurfaceWidget::to_logical(QPointF pixel) const {
    return {left_ + pixel.x() * width_ / pixel_width(), top_ + pixel.y() * height_ / pixel_height()};
}

double SurfaceWidget::device_ratio() const {
    const double ratio = devicePixelRatioF();
    return ratio > 0 && std::isfinite(ratio) ? ratio : 1.0;
}

void SurfaceWidget::fit_image() {
    const double ratio = device_ratio();
    const QSize size(static_cast<int>(std::ceil(pixel_width() * ratio)),
                     static_cast<int>(std::ceil(pixel_height() * ratio)));
    if (image_.size() == size && image_.devicePixelRatio() == ratio) return;
    QImage resized(size, QImage::Format_RGB32);
    resized.setDevicePixelRatio(ratio);
    resized.fill(to_colour(background_));
    if (!image_.isNull()) {
        QPainter p(&resized);
        p.drawImage(0, 0, image_);
    }
    image_ = std::move(resized);
}

QPainter& SurfaceWidget::painter() {
    if (!painter_.isActive()) {
        fit_image();
        painter_.begin(&image_);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        applied_ = {};
        // One repaint request per painting session: the next paint event ends the session.
        update();
    }
    return painter_;
}

void SurfaceWidget::end_painting() {
    if (painter_.isActive()) {
        flush_lines();
        painter_.end();
    }
}

QImage SurfaceWidget::picture() {
    end_painting();
    fit_image();
    return image_;
}

void SurfaceWidget::prepare_pen(QPainter& p) {
    // Anything drawn next comes after the lines still waiting.
    flush_lines();
    apply_pen(p, pen_, pen_width_, mode_);
}

void SurfaceWidget::apply_pen(QPainter& p, Rgb colour, int width, DrawMode mode) {
    // A redraw draws thousands of lines in a handful of pens: the painter's state changes only
    // when the pen or the mode does.
    if (!applied_.valid || applied_.colour != colour || applied_.width != width) {
        QPen pen(to_colour(colour));
        pen.setWidth(width);
        // One pixel stays one device pixel thin; wider pens are in the widget's pixels and scale.
        pen.setCosmetic(width == 1);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        applied_.colour = colour, applied_.width = width;
    }
    if (!applied_.valid || applied_.mode != mode)
        p.setCompositionMode(mode == DrawMode::not_xor ? QPainter::RasterOp_NotSourceXorDestination
                                                       : QPainter::CompositionMode_SourceOver);
    applied_.mode = mode;
    applied_.valid = true;
}

void SurfaceWidget::flush_lines() {
    if (waiting_.empty()) return;
    apply_pen(painter_, waiting_.colour, waiting_.width, DrawMode::copy);
    const int total = static_cast<int>(waiting_.points.size());
    const auto end_of = [&](std::size_t k) { return k + 1 < waiting_.starts.size() ? waiting_.starts[k + 1] : total; };
    if (waiting_.width == 1) {
        for (std::size_t k = 0; k < waiting_.starts.size(); ++k)
            painter_.drawPolyline(waiting_.points.data() + waiting_.starts[k], end_of(k) - waiting_.starts[k]);
    } else {
        // Qt strokes every wide line as an outline of flattened round caps, most of a redraw with the
        // wide View options on. Each is filled here instead, as the pixels whose centres lie within
        // half the pen's width of the line (in device pixels: wide pens scale with the screen).
        const double ratio = image_.devicePixelRatio();
        const double radius = waiting_.width * ratio / 2;
        const QRgb colour = qRgb(red_of(waiting_.colour), green_of(waiting_.colour), blue_of(waiting_.colour));
        for (std::size_t k = 0; k < waiting_.starts.size(); ++k)
            for (int i = waiting_.starts[k] + 1; i < end_of(k); ++i)
                fill_round_capped_line(image_, waiting_.points[i - 1] * ratio, waiting_.points[i] * ratio, radius,
                                       colour);
    }
    waiting_.clear();
}

void SurfaceWidget::set_scale(double left, double top, double width, double height) {
    left_ = left, top_ = top;
    // A zero extent would divide by zero; keep the previous one.
    if (width != 0 && std::isfinite(width)) width_ = width;
    if (height != 0 && std::isfinite(height)) height_ = height;
}

void SurfaceWidget::clear() {
    waiting_.clear(); // erased anyway
    end_painting();
    fit_image();
    image_.fill(to_colour(background_));
    cx_ = left_, cy_ = top_;
    update();
}

const SurfaceWidget::QtFont& SurfaceWidget::find_font(const Font& font) {
    for (const auto& known : fonts_)
        if (known->font == font) return *known;
    if (fonts_.size() >= max_cached_fonts) fonts_.clear(); // qt_font_ is replaced by the caller
    const QFont qfont = qt_font(font, dots_per_inch());
    fonts_.push_back(std::make_unique<QtFont>(QtFont{font, qfont, QFontMetricsF(qfont), {}}));
    return *fonts_.back();
}

void SurfaceWidget::set_font(const Font& font) {
    if (font == font_) return;
    font_ = font;
    qt_font_ = &find_font(font_);
}

void SurfaceWidget::line(double x1, double y1, double x2, double y2) {
    QPainter& p = painter();
    const QPointF from = to_pixels(x1, y1), to = to_pixels(x2, y2);
    cx_ = x2, cy_ = y2;
    if (mode_ != DrawMode::copy) {
        // Not-XOR lines cancel where they overlap: each is drawn on its own.
        prepare_pen(p);
        p.drawLine(from, to);
        return;
    }
    // A zoomed view leaves most lines beyond one edge of the picture: they would touch no pixel.
    const double spare = pen_width_ + 2.0;
    const double right = pixel_width() + spare, bottom = pixel_height() + spare;
    if ((from.x() < -spare && to.x() < -spare) || (from.x() > right && to.x() > right) ||
        (from.y() < -spare && to.y() < -spare) || (from.y() > bottom && to.y() > bottom))
        return;
    // Lines in the same pen wait; 1-pixel lines that continue one another (a lap, a trace, an
    // outline) become one polyline, which Qt draws at half the cost of the same lines one by one.
    // Only the pixel where two lines meet may differ: a run has caps at its two ends, not at every
    // joint. Wide lines are filled by fill_round_capped_line.
    if (!waiting_.empty() && (waiting_.colour != pen_ || waiting_.width != pen_width_)) flush_lines();
    waiting_.colour = pen_, waiting_.width = pen_width_;
    if (waiting_.empty() || waiting_.points.back() != from) {
        waiting_.starts.push_back(static_cast<int>(waiting_.points.size()));
        waiting_.points.push_back(from);
    }
    waiting_.points.push_back(to);
}

void SurfaceWidget::box(double x1, double y1, double x2, double y2, bool filled) {
    QPainter& p = painter();
    prepare_pen(p);
    if (filled || fill_style_ == FillStyle::solid)
        p.setBrush(to_colour(fill_));
    else
        p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(to_pixels(x1, y1), to_pixels(x2, y2)).normalized());
    cx_ = x2, cy_ = y2;
}

void SurfaceWidget::point(double x, double y) {
    QPainter& p = painter();
    prepare_pen(p);
    p.drawPoint(to_pixels(x, y));
    cx_ = x, cy_ = y;
}

void SurfaceWidget::filled_ellipse(double cx, double cy, double radius, double aspect) {
    QPainter& p = painter();
    prepare_pen(p);
    p.setBrush(to_colour(fill_));
    // The radius is measured along x; aspect is height / width.
    const double r = std::fabs(radius * pixel_width() / width_);
    double rx = r, ry = r * aspect;
    if (aspect > 1) rx = r / aspect, ry = r;
    p.drawEllipse(to_pixels(cx, cy), rx, ry);
}

void SurfaceWidget::text(double x, double y, std::string_view text) {
    LaidOutText& laid = laid_out(text);
    const double advance = laid.advance;
    cx_ = x + advance * std::fabs(width_) / pixel_width(), cy_ = y;
    // A table draws every cell, most of them scrolled out of sight: text wholly outside the picture
    // (with a line's height to spare for overhanging glyphs) is not laid out at all.
    const QPointF at = to_pixels(x, y);
    const QFontMetricsF& metrics = qt_font_->metrics;
    const double spare = metrics.height();
    if (at.x() > pixel_width() + spare || at.x() + advance < -spare || at.y() > pixel_height() + spare ||
        at.y() + metrics.height() < -spare) {
        painter(); // still a drawing call: the widget repaints as after any other
        return;
    }
    QPainter& p = painter();
    prepare_pen(p);
    if (!laid.glyphs_ready) {
        // Laid out once: shaping it again on every redraw would cost more than drawing it.
        QTextLayout layout(to_qt(text), qt_font_->qfont);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        laid.glyphs = layout.glyphRuns();
        for (QGlyphRun& run : laid.glyphs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions) position.ry() -= line.ascent();
            run.setPositions(positions);
        }
        laid.glyphs_ready = true;
    }
    const QPointF baseline(at.x(), at.y() + metrics.ascent());
    for (const QGlyphRun& run : laid.glyphs) p.drawGlyphRun(baseline, run);
}

double SurfaceWidget::text_width(std::string_view text) const {
    return text_advance(text) * std::fabs(width_) / pixel_width();
}

SurfaceWidget::LaidOutText& SurfaceWidget::laid_out(std::string_view text) const {
    // The same few hundred texts are measured on every redraw; shaping them again is most of the
    // table's cost.
    auto& texts = qt_font_->texts;
    const auto found = texts.find(text);
    if (found != texts.end()) return found->second;
    if (texts.size() >= max_cached_texts) texts.clear();
    LaidOutText laid;
    laid.advance = qt_font_->metrics.horizontalAdvance(to_qt(text));
    return texts.emplace(std::string(text), std::move(laid)).first->second;
}

double SurfaceWidget::text_height(std::string_view) const {
    return qt_font_->metrics.height() * std::fabs(height_) / pixel_height();
}

void SurfaceWidget::set_mouse_pointer(MousePointer pointer) {
    switch (pointer) {
    case MousePointer::normal:
        unsetCursor();
        break;
    case MousePointer::hand:
        setCursor(Qt::PointingHandCursor);
        break;
    case MousePointer::hourglass:
        setCursor(Qt::WaitCursor);
        break;
    }
}

void SurfaceWidget::set_tool_tip(std::string_view text) {
    if (text == tool_tip_) return;
    tool_tip_ = text;
    const QString tip = to_qt(text);
    setToolTip(tip);
    // A tip already showing follows the pointer from one region to the next.
    if (QToolTip::isVisible()) {
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(QCursor::pos(), tip, this);
    }
}

void SurfaceWidget::paintEvent(QPaintEvent*) {
    end_painting();
    fit_image();
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void SurfaceWidget::resizeEvent(QResizeEvent* event) {
    end_painting();
    fit_image();
    QWidget::resizeEvent(event);
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
    const QPointF at = to_logical(event->position());
    emit mouse_down(button_code(event->button()), shift_code(event->modifiers()), at.x(), at.y());
}

void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
    if (focus_on_move_ && !hasFocus()) setFocus(Qt::MouseFocusReason);
    const QPointF at = to_logical(event->position());
    emit mouse_move(buttons_code(event->buttons()), shift_code(event->modifiers()), at.x(), at.y());
}

void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF at = to_logical(event->position());
    emit mouse_up(button_code(event->button()), shift_code(event->modifiers()), at.x(), at.y());
}

bool SurfaceWidget::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    // Sent when the widget's window has moved to a screen of another device pixel ratio.
    bool screen_changed = event->type() == QEvent::ScreenChangeInternal;
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    screen_changed = screen_changed || event->type() == QEvent::DevicePixelRatioChange;
#endif
    if (screen_changed) {
        // Fonts are sized for the screen's dots per inch.
        fonts_.clear();
        qt_font_ = &find_font(font_);
    }
    if (screen_changed && image_.devicePixelRatio() != device_ratio()) {
        end_painting();
        image_ = QImage(); // not scaled up: drawn again at the new ratio
        fit_image();
        update();
        emit resolution_changed();
    }
    return handled;
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && text[0].isPrint()) {
        // Characters outside the program's character set arrive as '?'; only a real '?' counts.
        const std::string typed = from_qt(text);
        if (typed.size() == 1 && (typed[0] != '?' || text[0] == QLatin1Char('?'))) {
            emit key_press(typed[0]);
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

void SurfaceWidget::wheelEvent(QWheelEvent* event) {
    // A horizontal wheel (or a desktop that turns Shift+wheel into one) counts like the vertical one.
    const QPoint delta = event->angleDelta();
    wheel_rest_ += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = wheel_rest_ / QWheelEvent::DefaultDeltasPerStep;
    wheel_rest_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    event->accept();
    if (notches == 0) return;
    int shift = shift_code(event->modifiers());
    if (delta.y() == 0 && delta.x() != 0) shift |= 1;
    const QPointF at = to_logical(event->position());
    emit wheel_turned(notches, shift, at.x(), at.y());
}

} // namespace tarvex
