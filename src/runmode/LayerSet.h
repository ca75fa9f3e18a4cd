// Where a run draws the game's four layers: the window's SDL layers, the headless driver's
// pictures for --render and --screenshot, or recording layers that draw nothing.
#pragma once

#include <string>
#include <utility>

#include "core/Host.h"
#include "render/PageLayers.h"
#include "runmode/RecordingCanvas.h"

namespace tc {

class LayerSet {
public:
    virtual ~LayerSet() = default;
    virtual PageLayers layers() = 0;
    // Whether what is drawn on the layers is kept at all. A run on layers that keep nothing
    // takes every tick's steps and paints no frame.
    virtual bool paints() const { return true; }
    // Called after every accepted tick's frame has been drawn.
    virtual void frameDrawn(const WindowSize&) {}
    // Writes the last frame, all four layers composited, as a PNG. Answers false on failure.
    virtual bool screenshot(const std::string& path, const WindowSize& size, std::string& error) = 0;
};

// Layers that draw nothing: a run that only wants the state, the trace, the level or a
// route pays nothing for pictures. Each layer may remember what it was asked to draw, for
// the tests and for the tools that read the game's drawing (the level map's key hints).
class RecordingLayerSet : public LayerSet {
public:
    enum class Keep { Nothing, GameScreen, Everything };

    // `noPictures` is why a screenshot cannot be written, as the error says it.
    explicit RecordingLayerSet(Keep keep = Keep::Nothing, std::string noPictures = "no pictures")
        : gameScreen(keep != Keep::Nothing),
          balls(keep == Keep::Everything),
          postProcessing(keep == Keep::Everything),
          ui(keep == Keep::Everything),
          keep_(keep),
          noPictures_(std::move(noPictures)) {}

    RecordingCanvas gameScreen, balls, postProcessing, ui;

    PageLayers layers() override { return PageLayers{gameScreen, balls, postProcessing, ui}; }
    bool paints() const override { return keep_ != Keep::Nothing; }
    bool screenshot(const std::string&, const WindowSize&, std::string& error) override {
        error = noPictures_;
        return false;
    }

private:
    Keep keep_;
    std::string noPictures_;
};

}  // namespace tc
