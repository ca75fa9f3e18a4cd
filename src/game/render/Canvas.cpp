#include "render/Canvas.h"

#include <algorithm>
#include <cmath>

namespace tc {

// onResize runs last, so the backend already sees the new size and a scale of 1; callers must set
// their scale again afterwards.
void Canvas::setSize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    scale_ = 1;
    fill_ = Color{0, 0, 0, 1};
    stroke_ = Color{0, 0, 0, 1};
    lineWidth_ = 1;
    onResize(width_, height_);
}

void Canvas::setFillStyle(std::string_view colorText) {
    if (auto c = parseColor(colorText)) fill_ = *c;
}

void Canvas::setStrokeStyle(std::string_view colorText) {
    if (auto c = parseColor(colorText)) stroke_ = *c;
}

void Canvas::setLineWidth(double w) {
    // The comparison is false for NaN and isfinite stops infinity, so the width in force stays
    // finite and above 0.
    if (w > 0 && std::isfinite(w)) lineWidth_ = w;
}

void Canvas::fillRect(double x, double y, double w, double h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) return;
    // A negative size extends the rectangle to the left or upward.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    if (w == 0 || h == 0) return;
    renderRect(x, y, w, h, fill_);
}

void Canvas::fillDisc(double cx, double cy, double r) {
    // Null while a gradient is the fill, and then nothing is drawn; !(r >= 0) refuses NaN as well
    // as negative radii.
    const Color* c = solidFill();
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
    // -1 asks for the natural size, which is why the sized overload refuses negative sizes.
    if (drewStandIn(path, x, y, -1, -1)) return;
    renderImage(path, x, y, -1, -1);
}

void Canvas::drawImage(std::string_view path, double x, double y, double w, double h) {
    if (!std::isfinite(x) || !std::isfinite(y) || !(w >= 0) || !(h >= 0) || !std::isfinite(w) ||
        !std::isfinite(h))
        return;
    if (drewStandIn(path, x, y, w, h)) return;
    renderImage(path, x, y, w, h);
}

bool Canvas::drewStandIn(std::string_view path, double x, double y, double w, double h) {
    if (standIns_.empty()) return false;
    const auto it = standIns_.find(path);
    if (it == standIns_.end()) return false;
    const PictureStandIn& in = it->second;
    if (!in.picture.empty()) {
        // Goes straight to the backend, so the replacement is not looked up in turn and two
        // pictures can stand in for each other.
        renderImage(in.picture, x, y, w, h);
        return true;
    }
    const double W = w < 0 ? kKeyPictureSize : w, H = h < 0 ? kKeyPictureSize : h;
    const double rim = W * 0.06;
    const Color edge{215, 215, 220, 1}, cap{52, 52, 60, 1}, ink{255, 255, 255, 1}, lit{245, 170, 40, 1};
    if (in.shape == PictureStandIn::Shape::Cross) {
        // The pad's cross in the same greys, the arm that plays the action lit.
        const double t = W * 0.3, l = W * 0.08;
        renderRect(x + l, y + (H - t) / 2 - rim, W - 2 * l, t + 2 * rim, edge);
        renderRect(x + (W - t) / 2 - rim, y + l, t + 2 * rim, H - 2 * l, edge);
        renderRect(x + l + rim, y + (H - t) / 2, W - 2 * l - 2 * rim, t, cap);
        renderRect(x + (W - t) / 2, y + l + rim, t, H - 2 * l - 2 * rim, cap);
        // For a 100 x 100 picture t is 30, l 8 and rim 6, so an arm is 35 - 8 - 6 = 21 long; the
        // up arm covers x 35 to 65 and y 14 to 35.
        const double arm = (W - t) / 2 - l - rim;
        const double ax[] = {(W - t) / 2, (W + t) / 2, (W - t) / 2, l + rim};
        const double ay[] = {l + rim, (H - t) / 2, (H + t) / 2, (H - t) / 2};
        const int a = in.arm & 3;
        const bool upright = a == 0 || a == 2;
        renderRect(x + ax[a], y + ay[a], upright ? t : arm, upright ? arm : t, lit);
        return true;
    }
    // True with nothing drawn: the caller then leaves the original picture out too.
    if (in.label.empty()) return true;
    // A cap in the key pictures' dark grey with a light rim, the name in white across it,
    // set smaller until it fits.
    if (in.shape == PictureStandIn::Shape::Button) {
        renderDisc(x + W / 2, y + H / 2, std::min(W, H) * 0.46, edge);
        renderDisc(x + W / 2, y + H / 2, std::min(W, H) * 0.46 - rim, cap);
    } else {
        renderRect(x + W * 0.04, y + H * 0.04, W * 0.92, H * 0.92, edge);
        renderRect(x + W * 0.04 + rim, y + H * 0.04 + rim, W * 0.92 - 2 * rim, H * 0.92 - 2 * rim, cap);
    }
    // The face's letters average a little over half its size.
    const double ems = 0.58 * double(in.label.size());
    // The tighter limit wins: on a 100 x 100 cap one letter gives min(0.6875, 1.68), five letters
    // min(0.6875, 0.336).
    const double k = std::min(0.55 * H / kFontPx, 0.78 * W / (ems * kFontPx));
    const double kept = scale_;
    // The label is sized through the scale, so its position is divided by k to stay centred on the
    // cap; the old scale must be put back or later drawing would be resized too.
    scale_ = kept * k;
    const double textW = ems * kFontPx;
    renderText(in.label, (x + W / 2) / k - textW / 2, (y + H / 2) / k + kFontPx * 0.36, ink, 0, false);
    scale_ = kept;
    return true;
}

}  // namespace tc
