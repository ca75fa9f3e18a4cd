// Headless pictures: the game's layers composited by SDL's software renderer into a surface
// of the run's window size. No display, no SDL_Init(VIDEO): a software renderer on a plain
// surface needs neither.
#include <SDL_image.h>

#include <cmath>

#include "platform/render/SdlLayers.h"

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
        // The file is closed here, not by the encoder, so that a failed final write (a full
        // disk) is reported rather than lost.
        SDL_RWops* out = SDL_RWFromFile(path.c_str(), "wb");
        if (!out) {
            error = SDL_GetError();
            return false;
        }
        const bool encoded = IMG_SavePNG_RW(surface_, out, 0) == 0;
        if (!encoded) error = SDL_GetError();
        const bool closed = SDL_RWclose(out) == 0;
        if (encoded && !closed) error = "the file could not be written whole";
        return encoded && closed;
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
