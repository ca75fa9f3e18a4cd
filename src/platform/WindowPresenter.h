// How finished frames reach the window, chosen once when the window opens.
//
// With a real GPU the frame is drawn through SDL's accelerated renderer. When that renderer
// is in truth a rasteriser running on the processor (Mesa's llvmpipe or softpipe, or SDL's
// own "software" renderer), going through it only adds work: every frame would be drawn by
// our software compositor, uploaded into a texture, and drawn once more by the rasteriser.
// Then the frame is drawn straight into the window's own pixels (SDL_GetWindowSurface) and
// handed to the window system as it is (SDL_UpdateWindowSurface, over shared memory on X11).
#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace tc {

class WindowPresenter {
public:
    enum class Path {
        Renderer,       // SDL's accelerated renderer presents the frame
        WindowSurface,  // the software compositor draws into the window's surface
    };

    // Picks the path for `window`. The environment variable TUMBLECRAG_PRESENT=renderer or
    // =surface forces one (for measuring both). Answers nullptr with `error` set when no
    // way of drawing into the window works.
    static std::unique_ptr<WindowPresenter> open(SDL_Window* window, std::string& error);
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    Path path() const { return path_; }
    bool vsync() const { return vsync_; }

    // Told the renderer (and, on the window-surface path, the surface it draws into) that
    // frames are drawn with, at once and again whenever they change (the window's surface is
    // made anew after a resize); told (nullptr, nullptr) before the old ones are destroyed.
    void setTargetListener(std::function<void(SDL_Renderer*, SDL_Surface*)> listener);
    // Makes the target ready for the next frame; false when nothing can be drawn now.
    bool prepare();
    // Shows the frame drawn into the target.
    void present();

private:
    explicit WindowPresenter(SDL_Window* window) : window_(window) {}
    bool openSurface(std::string& error);
    void dropRenderer();

    SDL_Window* window_;
    Path path_ = Path::Renderer;
    bool vsync_ = false;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // the window's surface the renderer was made for
    int surfaceW_ = 0, surfaceH_ = 0;
    void* surfacePixels_ = nullptr;
    std::function<void(SDL_Renderer*, SDL_Surface*)> listener_;
};

// True when an accelerated renderer's description names a rasteriser that runs on the
// processor ("software", Mesa's llvmpipe, softpipe, swrast, or the like).
bool isSoftwareRasteriser(std::string_view rendererDescription);

}  // namespace tc
