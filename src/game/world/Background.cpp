/*
 * Keeps its own copy of the level's scenery rows and paints it back to front. The constructor
 * fills the layers, so later changes to them leave the tables alone, but Draw still takes each
 * layer's colour from the tables.
 */
#include "world/Background.h"

#include "player/Camera.h"
#include "render/Canvas.h"

namespace tc {

Background::Background(Camera& cam, const std::array<LayerTable, Level::kSceneryLayers>& tables)
    : camera(cam), tables_(tables) {
    createLayer1();
    createLayer2();
    createLayer3();
    createLayer4();
    createLayer5();
    createLayer6();
    createlayer0();
}

void Background::createLayer1() { layer1 = tables_[1].rows; }
void Background::createLayer2() { layer2 = tables_[2].rows; }
void Background::createLayer3() { layer3 = tables_[3].rows; }
void Background::createLayer4() { layer4 = tables_[4].rows; }
void Background::createLayer5() { layer5 = tables_[5].rows; }
void Background::createLayer6() { layer6 = tables_[6].rows; }
void Background::createlayer0() { layer0 = tables_[0].rows; }

const std::vector<Hitbox>& Background::layer(int n) const {
    switch (n) {
        case 1: return layer1;
        case 2: return layer2;
        case 3: return layer3;
        case 4: return layer4;
        case 5: return layer5;
        case 6: return layer6;
        // Any n outside 1-6 gets the near layer too.
        default: return layer0;
    }
}

void Background::Draw(Canvas& c, double r, double g, double b) const {
    // The veil is the background colour at 30 %: each far layer fades toward it by the
    // number of veils drawn over it.
    auto veil = [&] {
        // When the channels give no colour, the layers are drawn unveiled.
        if (auto col = colorFromChannels(r, g, b, 0.3)) {
            c.setFillColor(*col);
            c.fillRect(0, 0, 100000, 10000);
        }
    };
    // Layer 6 shifts by 1/7 of the camera's position, layer 1 by 1/2: 100 and 350 for 700.
    double divisor = 7;
    for (int n = 6; n >= 1; --n) {
        const std::optional<Color>& grey = tables_[std::size_t(n)].color;
        for (const auto& h : layer(n)) h.draw(c, camera.x / divisor, camera.y / divisor, grey);
        // Also covers the layers already drawn, so layer 6 ends under six veils, keeping about 12
        // % (0.7^6) of its colour.
        veil();
        divisor -= 1;
    }
    for (const auto& h : layer0) h.draw(c, camera.x, camera.y, tables_[0].color);
}

}  // namespace tc
