// Legends for the key pictures: text rendered with SDL_ttf (no display needed) and placed by
// its ink, so a capital, a digit and a word all sit optically centred on the keycap.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_ttf.h>

#include "Raster.h"

namespace art {

class Lettering {
public:
    explicit Lettering(std::string fontPath) : path_(std::move(fontPath)) {
        if (TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    }
    ~Lettering() {
        for (auto& [size, font] : fonts_) TTF_CloseFont(font);
        TTF_Quit();
    }
    Lettering(const Lettering&) = delete;
    Lettering& operator=(const Lettering&) = delete;

    struct Ink {
        std::vector<std::uint8_t> mask;
        int w = 0, h = 0;           // mask size
        int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inked box inside the mask
        int inkW() const { return x1 - x0 + 1; }
        int inkH() const { return y1 - y0 + 1; }
    };

    Ink render(const std::string& text, int size) {
        TTF_Font* font = open(size);
        SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
        if (!s) throw std::runtime_error(std::string("TTF_Render: ") + TTF_GetError());
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        Ink ink;
        ink.w = argb->w;
        ink.h = argb->h;
        ink.mask.resize(std::size_t(ink.w) * ink.h);
        ink.x0 = ink.w;
        ink.y0 = ink.h;
        SDL_LockSurface(argb);
        for (int y = 0; y < ink.h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < ink.w; ++x) {
                const std::uint8_t a = std::uint8_t(row[x] >> 24);
                ink.mask[std::size_t(y) * ink.w + x] = a;
                if (a > 8) {
                    ink.x0 = std::min(ink.x0, x);
                    ink.x1 = std::max(ink.x1, x);
                    ink.y0 = std::min(ink.y0, y);
                    ink.y1 = std::max(ink.y1, y);
                }
            }
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
        return ink;
    }

    // Draws `text` with its ink centred on `centre`, at the largest size up to `size` whose ink
    // fits within maxW x maxH.
    void centred(Image& img, const std::string& text, Vec centre, int size, double maxW, double maxH, Colour c) {
        Ink ink;
        for (int s = size; s >= 6; --s) {
            ink = render(text, s);
            if (ink.inkW() <= maxW && ink.inkH() <= maxH) break;
        }
        const int ox = int(std::lround(centre.x - (ink.x0 + ink.x1 + 1) / 2.0));
        const int oy = int(std::lround(centre.y - (ink.y0 + ink.y1 + 1) / 2.0));
        img.stamp(ink.mask.data(), ink.w, ink.h, ink.w, ox, oy, c);
    }

private:
    TTF_Font* open(int size) {
        auto it = fonts_.find(size);
        if (it != fonts_.end()) return it->second;
        TTF_Font* f = TTF_OpenFont(path_.c_str(), size);
        if (!f) throw std::runtime_error("cannot open font " + path_ + ": " + TTF_GetError());
        TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts_[size] = f;
        return f;
    }

    std::string path_;
    std::map<int, TTF_Font*> fonts_;
};

}  // namespace art
