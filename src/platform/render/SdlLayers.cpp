#include "platform/render/SdlLayers.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/render/DisplayList.h"
#include "platform/render/Painter.h"
#include "platform/render/Raster.h"
#include "platform/render/Seams.h"
#include "platform/render/SecondCore.h"

namespace tc {

namespace {

// The page behind game_screen, which shows wherever the game has not drawn.
constexpr Color kScreenBackground{0x55, 0x55, 0xff, 1};
// The vignette's blur, in window pixels.
constexpr double kBlurSigma = 30;

// A layer and where its top left corner lies in the window.
struct Placed {
    LayerCanvas* layer;
    int ox, oy;
};

// The part of the window the layer covers; false when it covers none.
bool clipOf(const Placed& p, int windowW, int windowH, SDL_Rect& clip) {
    clip.x = std::max(0, p.ox), clip.y = std::max(0, p.oy);
    clip.w = std::min(windowW, p.ox + p.layer->width()) - clip.x;
    clip.h = std::min(windowH, p.oy + p.layer->height()) - clip.y;
    return clip.w > 0 && clip.h > 0;
}

}  // namespace

struct SdlLayers::Impl {
    explicit Impl(AssetLookup assets) : painter(std::move(assets)) {}

    LayerCanvas gameScreen, balls, postProcessing, ui;
    Painter painter;
    SDL_Surface* direct = nullptr;
    BlurredLayer blur;
    // Builds the vignette while this thread draws the scenery, and blends half of it.
    SecondCore helper;

    // Where each solid rectangle of the layer is drawn once its joints are closed.
    std::vector<SolidBox> solid;
    std::vector<std::size_t> solidOf;

    void replay(LayerCanvas& layer, bool opaqueBase);
    void drawOp(const RenderOp& op, const Tint& tint);
};

SdlLayers::SdlLayers(SDL_Renderer* renderer, AssetLookup assets) : impl_(std::make_unique<Impl>(std::move(assets))) {
    IMG_Init(IMG_INIT_PNG);
    impl_->painter.setRenderer(renderer);
}

SdlLayers::~SdlLayers() = default;

PageLayers SdlLayers::layers() { return PageLayers{impl_->gameScreen, impl_->balls, impl_->postProcessing, impl_->ui}; }

void SdlLayers::setRenderer(SDL_Renderer* renderer, SDL_Surface* direct) {
    impl_->painter.setRenderer(renderer);
    impl_->painter.setDirect(renderer ? direct : nullptr);
    impl_->direct = direct;
}

void SdlLayers::forceSdlFills(bool on) { impl_->painter.forceSdlFills(on); }

std::size_t SdlLayers::cachedFonts() const { return impl_->painter.cacheUse().fonts; }
std::size_t SdlLayers::cachedTextureBytes() const { return impl_->painter.cacheUse().bytes; }

int SdlLayers::lastDrawCalls() const { return impl_->painter.drawCalls(); }
bool SdlLayers::software() const { return impl_->painter.software(); }
void SdlLayers::forceBatching(bool on) { impl_->painter.forceBatching(on); }

void SdlLayers::Impl::drawOp(const RenderOp& op, const Tint& tint) {
    const Color c = tint.identity() ? op.color : tint.apply(op.color);
    switch (op.kind) {
        case RenderOp::Rect: painter.rect(op.x, op.y, op.w, op.h, c); break;
        case RenderOp::GradientRect: break;  // only the blurred layer holds gradients
        case RenderOp::Disc: painter.disc(op.x, op.y, op.w, 0, c); break;
        case RenderOp::UpperHalfDisc: painter.disc(op.x, op.y, op.w, 1, c); break;
        case RenderOp::LowerHalfDisc: painter.disc(op.x, op.y, op.w, 2, c); break;
        case RenderOp::Segment: painter.segment(op.x, op.y, op.w, op.h, op.size, c); break;
        case RenderOp::Text: painter.text(op.text, op.x, op.y, op.size, op.outline, c); break;
        case RenderOp::Image: painter.image(op.text, op.x, op.y, op.w, op.h, op.imageScale); break;
    }
}

void SdlLayers::Impl::replay(LayerCanvas& layer, bool opaqueBase) {
    const double w = layer.width(), h = layer.height();
    RenderOp base;
    base.kind = RenderOp::Rect;
    base.w = w, base.h = h;
    base.color = kScreenBackground;
    std::vector<const RenderOp*> ops;
    ops.reserve(layer.ops.size() + 1);
    if (opaqueBase) ops.push_back(&base);
    for (const RenderOp& op : layer.ops) ops.push_back(&op);

    // The scenery's veils become tints of what lies under them, and whatever an opaque fill
    // of the whole layer hides is not drawn at all.
    const ReplayPlan plan = planReplay(ops, w, h);

    // Opaque rectangles of one colour that meet (the rock's rows, the scenery's pipes) are
    // laid on whole pixels where they meet, so no line of what lies beneath shows between.
    constexpr std::size_t none = std::size_t(-1);
    solid.clear();
    solidOf.assign(ops.size(), none);
    for (std::size_t i = plan.first; i < ops.size(); ++i) {
        const RenderOp& op = *ops[i];
        if (plan.folded[i] || op.kind != RenderOp::Rect || op.outside(w, h)) continue;
        const Color c = plan.tint[i].apply(op.color);
        if (c.a < 1) continue;
        auto ch = [](double v) { return std::uint32_t(std::clamp(std::lround(v), 0L, 255L)); };
        solidOf[i] = solid.size();
        solid.push_back({op.x, op.y, op.x + op.w, op.y + op.h, ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b)});
    }
    closeSeams(solid);

    for (std::size_t i = plan.first; i < ops.size(); ++i) {
        if (plan.folded[i] || ops[i]->outside(w, h)) continue;
        if (solidOf[i] != none) {
            const SolidBox& b = solid[solidOf[i]];
            painter.rect(b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0, plan.tint[i].apply(ops[i]->color));
            continue;
        }
        drawOp(*ops[i], plan.tint[i]);
    }
    painter.flush();
}

void SdlLayers::composite(int windowW, int windowH) {
    Impl& m = *impl_;
    SDL_Renderer* r = m.painter.renderer();
    if (!r || windowW <= 0 || windowH <= 0) return;

    // Centred, as the page centres its layers; a layer larger than the window overhangs it
    // evenly on both sides.
    auto place = [&](LayerCanvas& layer) {
        return Placed{&layer, int(std::floor((windowW - layer.width()) / 2.0)),
                      int(std::floor((windowH - layer.height()) / 2.0))};
    };
    const Placed order[] = {place(m.gameScreen), place(m.balls), place(m.postProcessing), place(m.ui)};

    // The vignette depends on nothing drawn under it: it is built on the second core while
    // this one draws the scenery and the figures.
    const Placed& post = order[2];
    bool vignette = false;
    const SecondCore::Settle settle{m.helper};
    m.helper.start([&m, &post, &vignette, windowW, windowH] {
        vignette = m.blur.build(post.layer->ops, post.ox, post.oy, post.layer->width(), post.layer->height(), windowW,
                                windowH, kBlurSigma,
                                [&m](int n, const std::function<void(int)>& item) { m.helper.share(n, item); });
    });
    m.painter.beginFrame();
    // The scenery starts with an opaque fill of its whole layer: the black goes round it.
    SDL_Rect sceneryClip{};
    m.painter.clear(clipOf(order[0], windowW, windowH, sceneryClip) ? sceneryClip : SDL_Rect{0, 0, 0, 0});
    for (const Placed& p : order) {
        if (p.layer == post.layer) {
            const SDL_Rect whole{0, 0, windowW, windowH};
            m.painter.setLayer(0, 0, whole);
            m.helper.wait();
            if (vignette) m.painter.blurred(m.blur, m.direct, windowW, windowH, m.helper);
            continue;
        }
        SDL_Rect clip{};
        if (!clipOf(p, windowW, windowH, clip)) continue;
        m.painter.setLayer(p.ox, p.oy, clip);
        m.replay(*p.layer, p.layer == &m.gameScreen);
    }
    SDL_RenderSetClipRect(r, nullptr);
    m.painter.endFrame();
}

}  // namespace tc
