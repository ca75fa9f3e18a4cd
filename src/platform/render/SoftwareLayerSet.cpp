// Headless pictures: the game's layers composited by SDL's software renderer into a surface
// of the run's window size. No display, no SDL_Init(VIDEO): a software renderer on a plain
// surface needs neither. A screenshot goes out through the program's one PNG writer.
#include <cmath>
#include <cstdint>

#include "platform/render/SdlLayers.h"
#include "runmode/PngFile.h"

namespace tc {

namespace {

class SoftwareLayerSet : public LayerSet {
public:
    explicit SoftwareLayerSet(AssetLookup assets) : layers_(nullptr, std::move(assets)) {}

    ~SoftwareLayerSet() override {
        // The layers' textures belong to the renderer: let them go before it does.
        layers_.setRenderer(nullptr);
        release();
    }

    PageLayers layers() override { return layers_.layers(); }

    void frameDrawn(const WindowSize& size) override {
        if (fit(size)) layers_.composite(surface_->w, surface_->h);
    }

    bool screenshot(const std::string& path, const WindowSize& size, std::string& error) override {
        if (!fit(size)) {
            error = "the window has no area";
            return false;
        }
        layers_.composite(surface_->w, surface_->h);
        SDL_RenderFlush(renderer_);
        // The surface holds one 32-bit 0x00RRGGBB word per pixel; the picture is its red,
        // green and blue.
        const SDL_Surface* s = surface_;
        const png::PngRows row = [s](int y, std::uint8_t* out) {
            const auto* px = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                                    std::size_t(y) * std::size_t(s->pitch));
            for (int x = 0; x < s->w; ++x) {
                out[3 * x] = std::uint8_t(px[x] >> 16);
                out[3 * x + 1] = std::uint8_t(px[x] >> 8);
                out[3 * x + 2] = std::uint8_t(px[x]);
            }
            return static_cast<const std::uint8_t*>(out);
        };
        return png::writePng(path, png::PngLayout{s->w, s->h}, row, error);
    }

private:
    // A surface and renderer of the window's size; false for a window with no area.
    bool fit(const WindowSize& size) {
        const int w = std::isfinite(size.width) ? int(std::max(0.0, std::floor(size.width))) : 0;
        const int h = std::isfinite(size.height) ? int(std::max(0.0, std::floor(size.height))) : 0;
        if (w <= 0 || h <= 0) return false;
        if (surface_ && surface_->w == w && surface_->h == h) return true;
        layers_.setRenderer(nullptr);
        release();
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!surface_) return false;
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) {
            release();
            return false;
        }
        layers_.setRenderer(renderer_, surface_);
        return true;
    }

    void release() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
    }

    SdlLayers layers_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace

std::unique_ptr<LayerSet> makeSoftwareLayerSet(AssetLookup assets) {
    return std::make_unique<SoftwareLayerSet>(std::move(assets));
}

}  // namespace tc
