/*
 * Fills seven scenery layers from the level tables and paints them back to front, shifting each by
 * a share of the camera's position. Draw goes from layer 6 to layer 1 with a veil after each, then
 * puts layer 0 on top with no veil.
 */
#include "world/Background.h"

#include "player/Camera.h"
#include "render/Canvas.h"
#include "world/LevelTables.h"

namespace tc {

Background::Background(Camera& cam) : camera(cam) {
    createLayer1();
    createLayer2();
    createLayer3();
    createLayer4();
    createLayer5();
    createLayer6();
    createlayer0();
}

void Background::createLayer1() { layer1 = tables::sceneryLayer1(); }
void Background::createLayer2() { layer2 = tables::sceneryLayer2(); }
void Background::createLayer3() { layer3 = tables::sceneryLayer3(); }
void Background::createLayer4() { layer4 = tables::sceneryLayer4(); }
void Background::createLayer5() { layer5 = tables::sceneryLayer5(); }
void Background::createLayer6() { layer6 = tables::sceneryLayer6(); }
void Background::createlayer0() { layer0 = tables::sceneryLayer0(); }

const std::vector<Hitbox>& Background::layer(int n) const {
    // Any number outside 1 to 6 gives the near layer, not an error.
    switch (n) {
        case 1: return layer1;
        case 2: return layer2;
        case 3: return layer3;
        case 4: return layer4;
        case 5: return layer5;
        case 6: return layer6;
        default: return layer0;
    }
}

void Background::Draw(Canvas& c, double r, double g, double b) const {
    // The veil is the background colour at 30 %: each far layer fades toward it by the
    // number of veils drawn over it.
    auto veil = [&] {
        if (auto col = colorFromChannels(r, g, b, 0.3)) {
            c.setFillColor(*col);
            c.fillRect(0, 0, 100000, 10000);
        }
    };
    // Farthest first, since a veil dims what is already painted: layer 6 ends under six veils and
    // keeps 0.7^6, about 12 %, of its own grey, layer 1 under one and keeps 70 %.
    const std::vector<Hitbox>* far[] = {&layer6, &layer5, &layer4, &layer3, &layer2, &layer1};
    const std::optional<Color> farGrey = parseColor("#5f5f5f"), nearGrey = parseColor("#3f3f3f");
    // Falls from 7 to 2 over the loop: with the camera at 700, layer 6 shifts by 100 and layer 1
    // by 350.
    double divisor = 7;
    for (const auto* rows : far) {
        for (const auto& h : *rows) h.draw(c, camera.x / divisor, camera.y / divisor, farGrey);
        veil();
        divisor -= 1;
    }
    for (const auto& h : layer0) h.draw(c, camera.x, camera.y, nearGrey);
}

}  // namespace tc
