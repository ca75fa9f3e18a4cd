// The game's four layers drawn with SDL: each layer records what the game draws during a
// tick, and composite() puts the frame into the renderer's target, the layers centred on
// black, bottom first, with the vignette layer shown through its blur.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "render/PageLayers.h"
#include "runmode/LayerSet.h"

namespace tc {

using AssetLookup = std::function<std::optional<std::vector<std::uint8_t>>(std::string_view key)>;

class SdlLayers {
public:
    SdlLayers(SDL_Renderer* renderer, AssetLookup assets);
    ~SdlLayers();
    SdlLayers(const SdlLayers&) = delete;
    SdlLayers& operator=(const SdlLayers&) = delete;

    // The four layers the game draws on.
    PageLayers layers();

    // Draws this frame into the renderer's current target: black, the four layers centred
    // (letterboxed) bottom first, PostProcessing through its blur. Does not present.
    void composite(int windowW, int windowH);

    // Moves the drawing to another renderer (the textures of the old one are dropped).
    // `direct`, when given, is the surface a software renderer draws into: the blurred layer
    // is then blended straight into its pixels instead of through a texture.
    void setRenderer(SDL_Renderer* renderer, SDL_Surface* direct = nullptr);

    // Open faces, textures and their pixel bytes held by the drawing caches.
    std::size_t cachedFonts() const;
    std::size_t cachedTextureBytes() const;

    // SDL draw calls issued by the last composite (fills, copies, geometry batches).
    int lastDrawCalls() const;
    // True when drawing the software renderer's way (1:1 masks, unbatched fills).
    bool software() const;
    // Draws the GPU's way (batched geometry) on any renderer: lets the GPU path be checked
    // where there is no GPU.
    void forceBatching(bool on);
    // Fills rectangles through SDL's software renderer even where they could be written
    // straight into the target surface: the plain path the fast one must match.
    void forceSdlFills(bool on);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A headless LayerSet drawing with SDL's software renderer into an off-screen surface at the
// run's window size: every accepted tick is composited, and screenshot() writes the last
// frame as PNG. Needs no display.
std::unique_ptr<LayerSet> makeSoftwareLayerSet(AssetLookup assets);

}  // namespace tc
