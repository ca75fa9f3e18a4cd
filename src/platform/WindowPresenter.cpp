#include "platform/WindowPresenter.h"

#include <algorithm>
#include <cctype>

namespace tc {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The OpenGL implementation behind an OpenGL renderer, read from its (current) context.
std::string glRendererString() {
    using GetString = const unsigned char* (*)(unsigned);
    auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!get || !SDL_GL_GetCurrentContext()) return {};
    const unsigned char* s = get(kGlRenderer);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace

bool isSoftwareRasteriser(std::string_view rendererDescription) {
    const std::string d = lower(rendererDescription);
    for (const char* name : {"software", "llvmpipe", "softpipe", "swrast", "swiftshader", "lavapipe"})
        if (d.find(name) != std::string::npos) return true;
    return false;
}

std::unique_ptr<WindowPresenter> WindowPresenter::open(SDL_Window* window, std::string& error) {
    std::unique_ptr<WindowPresenter> p(new WindowPresenter(window));
    const char* forced = SDL_getenv("TUMBLECRAG_PRESENT");
    const std::string want = forced ? forced : "";
    if (want != "surface") {
        p->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (p->renderer_) {
            SDL_RendererInfo info{};
            SDL_GetRendererInfo(p->renderer_, &info);
            // What the accelerated renderer turned out to be, e.g. "opengl: llvmpipe (LLVM 15.0.6,
            // 256 bits)": a software rasteriser behind it is slower than our own drawing.
            std::string name = info.name ? info.name : "";
            if (name.rfind("opengl", 0) == 0) name += ": " + glRendererString();
            p->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            if (want == "renderer" || !isSoftwareRasteriser(name)) return p;
            p->dropRenderer();
        }
    }
    p->vsync_ = false;
    if (p->openSurface(error)) return p;
    // No surface either: SDL's software renderer on the window, whatever it does with it.
    p->renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!p->renderer_) return nullptr;
    p->path_ = Path::Renderer;
    error.clear();
    return p;
}

bool WindowPresenter::openSurface(std::string& error) {
    // SDL would otherwise back the window's surface with a texture of yet another renderer
    // (the same rasteriser again); the window system's own framebuffer is what we want.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    path_ = Path::WindowSurface;
    return true;
}

void WindowPresenter::dropRenderer() {
    if (listener_) listener_(nullptr, nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    surface_ = nullptr;
    surfaceW_ = surfaceH_ = 0;
    surfacePixels_ = nullptr;
}

WindowPresenter::~WindowPresenter() { dropRenderer(); }

void WindowPresenter::setTargetListener(std::function<void(SDL_Renderer*, SDL_Surface*)> listener) {
    listener_ = std::move(listener);
    if (listener_) listener_(renderer_, surface_);
}

bool WindowPresenter::prepare() {
    if (path_ == Path::Renderer) return renderer_ != nullptr;
    // The window's surface is made anew when the window changes size (possibly at the same
    // address): the renderer drawing into it follows.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    const bool same = s == surface_ && s && s->w == surfaceW_ && s->h == surfaceH_ && s->pixels == surfacePixels_;
    if (same && renderer_) return true;
    dropRenderer();
    if (!s) return false;
    renderer_ = SDL_CreateSoftwareRenderer(s);
    if (!renderer_) return false;
    surface_ = s;
    surfaceW_ = s->w, surfaceH_ = s->h;
    surfacePixels_ = s->pixels;
    if (listener_) listener_(renderer_, surface_);
    return true;
}

void WindowPresenter::present() {
    if (!renderer_) return;
    if (path_ == Path::Renderer) {
        SDL_RenderPresent(renderer_);
        return;
    }
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurface(window_);
}

}  // namespace tc
