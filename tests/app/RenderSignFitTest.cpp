// Every line of every sign fits inside the sign panel, whatever the window's size: measured
// in the game's own face, at the whole pixel size and with the outline the window draws it
// with, against the panel's right edge (the layer's).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include "logic/TestLevel.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/AssetStore.h"
#include "platform/render/Painter.h"
#include "render/PageLayers.h"
#include "world/Signs.h"

namespace tc {
namespace {

class SignFit : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        auto bytes = assetBytes(Painter::kFaceKey);
        ASSERT_TRUE(bytes) << "the store has no " << Painter::kFaceKey;
        face_ = std::move(*bytes);
    }
    void TearDown() override {
        for (auto& [key, f] : fonts_) TTF_CloseFont(f);
        TTF_Quit();
    }
    // The width in pixels of `line` drawn as the window draws it.
    int width(const std::string& line, int size, int outline) {
        TTF_Font*& f = fonts_[{size, outline}];
        if (!f) f = Painter::openFace(face_, size, outline);
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(f, line.c_str(), &w, &h), 0);
        return w;
    }

    std::vector<std::uint8_t> face_;
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
};

TEST_F(SignFit, EveryLineFitsThePanelAtEveryWindowSize) {
    // The panel's text: 80 px face, 8 units of outline, its left end 100 units in.
    constexpr double kLeft = 100, kFont = 80, kOutline = 8;
    const SignMaker signs(test::committedLevel()->signs);
    int checked = 0, worstRoom = 1 << 30;
    std::string worst;
    // Every layer width from a window a quarter of the smallest usual one up to 4K.
    for (int layerW = 200; layerW <= 3840; ++layerW) {
        // A window limited by its height scales a hair more than its floored width shows.
        const double s = (layerW + 1.0) / kDesignWidth;
        const int size = Painter::faceSize(kFont * s);
        const int outline = std::max(1, int(std::lround(kOutline * s / 2)));
        const long x = std::lround(kLeft * s);
        for (std::size_t i = 0; i < signs.signs.size(); ++i) {
            for (const std::string& line : signs.signs[i].text) {
                if (line.find_first_not_of(' ') == std::string::npos) continue;
                const long right = std::max(x + width(line, size, 0), x - outline + width(line, size, outline));
                ++checked;
                if (layerW - right < worstRoom) {
                    worstRoom = int(layerW - right);
                    worst = "sign " + std::to_string(i) + " at layer width " + std::to_string(layerW) + ": \"" +
                            line.substr(line.find_first_not_of(' ')) + "\" ends at " + std::to_string(right);
                }
                ASSERT_LE(right, layerW) << "sign " << i << " at layer width " << layerW << " (face " << size
                                         << " px): \"" << line << "\"";
            }
        }
    }
    EXPECT_GT(checked, 3000 * 30);
    std::cout << "closest to the edge: " << worst << "\n";
}

}  // namespace
}  // namespace tc
