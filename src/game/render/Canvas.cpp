/*
 * Filters drawing calls before a backend sees them: a shape with a coordinate or size that is not
 * finite is dropped, and the rest goes to a render method with the colour and line width in force.
 * Rectangles take any fill, gradient included, while discs and filled text need a plain colour.
 */
#include "render/Canvas.h"

#include <cmath>

namespace tc {

void Canvas::setSize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    scale_ = 1;
    fill_ = Color{0, 0, 0, 1};
    stroke_ = Color{0, 0, 0, 1};
    lineWidth_ = 1;
    // The backend is told last, when the state is already reset, and it gets the clamped size: -5
    // arrives as 0.
    onResize(width_, height_);
}

void Canvas::setFillStyle(std::string_view colorText) {
    if (auto c = parseColor(colorText)) fill_ = *c;
}

void Canvas::setStrokeStyle(std::string_view colorText) {
    if (auto c = parseColor(colorText)) stroke_ = *c;
}

void Canvas::setLineWidth(double w) {
    if (w > 0 && std::isfinite(w)) lineWidth_ = w;
}

void Canvas::fillRect(double x, double y, double w, double h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    // A negative size extends the rectangle to the left or upward.
    if (w < 0) { x += w; w = -w; }
    // For example y = 10 with h = -4 becomes y = 6 with h = 4.
    if (h < 0) { y += h; h = -h; }
    if (w == 0 || h == 0) return;
    renderRect(x, y, w, h, fill_);
}

void Canvas::fillDisc(double cx, double cy, double r) {
    // Null while the fill is a gradient, and then nothing is drawn.
    const Color* c = solidFill();
    // The form !(r >= 0) refuses NaN along with negative radii; a zero radius is passed on.
    if (!c || !(r >= 0) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    renderDisc(cx, cy, r, *c);
}

void Canvas::fillHalfDisc(double cx, double cy, double r, bool upper) {
    const Color* c = solidFill();
    if (!c || !(r >= 0) || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) return;
    renderHalfDisc(cx, cy, r, upper, *c);
}

void Canvas::strokeSegment(double x1, double y1, double x2, double y2) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return;
    renderSegment(x1, y1, x2, y2, lineWidth_, stroke_);
}

void Canvas::strokeText(std::string_view text, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    renderText(text, x, y, stroke_, lineWidth_, true);
}

void Canvas::fillText(std::string_view text, double x, double y) {
    const Color* c = solidFill();
    if (!c || !std::isfinite(x) || !std::isfinite(y)) return;
    renderText(text, x, y, *c, 0, false);
}

void Canvas::drawImage(std::string_view path, double x, double y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    renderImage(path, x, y, -1, -1);
}

void Canvas::drawImage(std::string_view path, double x, double y, double w, double h) {
    // Negative sizes must stop here, because -1 is how the other overload asks renderImage for the
    // natural size.
    if (!std::isfinite(x) || !std::isfinite(y) || !(w >= 0) || !(h >= 0) || !std::isfinite(w) ||
        !std::isfinite(h))
        return;
    renderImage(path, x, y, w, h);
}

}  // namespace tc
