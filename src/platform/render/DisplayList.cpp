#include "platform/render/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tc {

void RenderOp::bounds(double& x0, double& y0, double& x1, double& y1) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    switch (kind) {
        case Rect:
        case GradientRect:
            x0 = x, y0 = y, x1 = x + w, y1 = y + h;
            break;
        case Image:
            x0 = x, y0 = y, x1 = x + w, y1 = y + h;
            // A picture at its natural size is as big as its file says, unknown here; turned
            // about (a negative scale) it reaches left and up from (x, y).
            if (w < 0) imageScale < 0 ? (x0 = -inf, x1 = x) : (x1 = inf);
            if (h < 0) imageScale < 0 ? (y0 = -inf, y1 = y) : (y1 = inf);
            break;
        case Disc:
        case UpperHalfDisc:
        case LowerHalfDisc:
            x0 = x - w - 1, y0 = y - w - 1, x1 = x + w + 1, y1 = y + w + 1;
            break;
        case Segment: {
            const double r = size / 2 + 1;
            x0 = std::min(x, w) - r, x1 = std::max(x, w) + r;
            y0 = std::min(y, h) - r, y1 = std::max(y, h) + r;
            break;
        }
        case Text: {
            // Generous: no glyph of the face is wider than its size or reaches further than
            // its size above the baseline or half of it below.
            const double pad = size + outline;
            x0 = x - outline, x1 = x + pad * double(text.size()) + outline;
            y0 = y - pad, y1 = y + pad / 2;
            break;
        }
    }
}

bool RenderOp::outside(double width, double height) const {
    double x0, y0, x1, y1;
    bounds(x0, y0, x1, y1);
    return x1 <= 0 || y1 <= 0 || x0 >= width || y0 >= height;
}

bool RenderOp::coversAll(double width, double height) const {
    return kind == Rect && x <= 0 && y <= 0 && x + w >= width && y + h >= height;
}

void LayerCanvas::onResize(int, int) { ops.clear(); }

void LayerCanvas::push(RenderOp op) {
    if (op.outside(width(), height())) return;
    ops.push_back(std::move(op));
}

// A negative scale (the zoom below zero) turns the layer half a turn about its origin: every
// position goes to the opposite side and each box is the same box turned about, so sizes stay
// positive and round shapes keep their radius.
namespace {
void upright(double& x, double& w) {
    if (w < 0) x += w, w = -w;
}
}  // namespace

void LayerCanvas::renderRect(double x, double y, double w, double h, const Paint& paint) {
    const double s = scale(), as = std::fabs(s);
    RenderOp op;
    op.x = x * s, op.y = y * s, op.w = w * s, op.h = h * s;
    upright(op.x, op.w);
    upright(op.y, op.h);
    if (const Color* c = std::get_if<Color>(&paint)) {
        if (c->a <= 0) return;
        op.kind = RenderOp::Rect;
        op.color = *c;
    } else {
        const auto& g = std::get<RadialGradient>(paint);
        op.kind = RenderOp::GradientRect;
        op.gradient = g;
        op.gradient.cx *= s, op.gradient.cy *= s, op.gradient.r0 *= as, op.gradient.r1 *= as;
    }
    push(std::move(op));
}

void LayerCanvas::renderDisc(double cx, double cy, double r, const Color& c) {
    if (c.a <= 0) return;
    const double s = scale();
    RenderOp op;
    op.kind = RenderOp::Disc;
    op.x = cx * s, op.y = cy * s, op.w = r * std::fabs(s);
    op.color = c;
    push(std::move(op));
}

void LayerCanvas::renderHalfDisc(double cx, double cy, double r, bool upper, const Color& c) {
    if (c.a <= 0) return;
    const double s = scale();
    RenderOp op;
    // Turned about, the upper half lies below the centre.
    op.kind = upper != (s < 0) ? RenderOp::UpperHalfDisc : RenderOp::LowerHalfDisc;
    op.x = cx * s, op.y = cy * s, op.w = r * std::fabs(s);
    op.color = c;
    push(std::move(op));
}

void LayerCanvas::renderSegment(double x1, double y1, double x2, double y2, double width, const Color& c) {
    if (c.a <= 0) return;
    const double s = scale();
    RenderOp op;
    op.kind = RenderOp::Segment;
    op.x = x1 * s, op.y = y1 * s, op.w = x2 * s, op.h = y2 * s;
    op.size = width * std::fabs(s);
    op.color = c;
    push(std::move(op));
}

void LayerCanvas::renderText(std::string_view text, double x, double y, const Color& c, double outlineWidth,
                             bool outline) {
    if (c.a <= 0 || text.empty()) return;
    const double s = scale();
    RenderOp op;
    op.kind = RenderOp::Text;
    op.x = x * s, op.y = y * s;
    // Text stays upright (and readable) at its turned-about anchor.
    op.size = kFontPx * std::fabs(s);
    op.outline = outline ? outlineWidth * std::fabs(s) : 0;
    op.color = c;
    op.text = std::string(text);
    push(std::move(op));
}

void LayerCanvas::renderImage(std::string_view path, double x, double y, double w, double h) {
    const double s = scale();
    RenderOp op;
    op.kind = RenderOp::Image;
    op.x = x * s, op.y = y * s;
    op.w = w < 0 ? -1 : w * s;
    op.h = h < 0 ? -1 : h * s;
    if (w >= 0) upright(op.x, op.w);
    if (h >= 0) upright(op.y, op.h);
    op.imageScale = s;  // negative: the picture is drawn turned about
    op.text = std::string(path);
    push(std::move(op));
}

Color Tint::apply(const Color& c) const {
    return Color{c.r * m + k[0], c.g * m + k[1], c.b * m + k[2], c.a};
}

ReplayPlan planReplay(const std::vector<const RenderOp*>& ops, double width, double height) {
    ReplayPlan plan;
    const std::size_t n = ops.size();
    plan.folded.assign(n, 0);
    plan.tint.assign(n, Tint{});

    // The last opaque fill over the whole layer hides everything before it.
    bool base = false;
    for (std::size_t i = 0; i < n; ++i) {
        const RenderOp& op = *ops[i];
        if (op.coversAll(width, height) && op.color.a >= 1) {
            plan.first = i;
            base = true;
        }
    }
    if (!base) return plan;

    // Veils fold while everything between the base and them takes a tint.
    bool tintable = true;
    for (std::size_t i = plan.first + 1; i < n && tintable; ++i) {
        const RenderOp& op = *ops[i];
        if (op.coversAll(width, height) && op.color.a < 1) {
            plan.folded[i] = 1;
            continue;
        }
        tintable = op.kind != RenderOp::Image && op.kind != RenderOp::GradientRect;
    }

    Tint t;
    for (std::size_t i = n; i-- > plan.first;) {
        if (plan.folded[i]) {
            const RenderOp& v = *ops[i];
            const double a = v.color.a;
            // t(veil(c)) = (c (1 - a) + v a) m + k
            t.k[0] += v.color.r * a * t.m;
            t.k[1] += v.color.g * a * t.m;
            t.k[2] += v.color.b * a * t.m;
            t.m *= 1 - a;
        } else {
            plan.tint[i] = t;
        }
    }
    return plan;
}

}  // namespace tc
