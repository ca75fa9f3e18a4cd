// The scenery behind the rock: six far layers of grey bars moving at fractions of the
// camera's movement, each dimmed by veils in the current background colour, and one near
// layer of dark panels in the world plane.
#pragma once

#include <array>
#include <vector>

#include "world/Hitbox.h"
#include "world/Level.h"

namespace tc {

class Camera;
class Canvas;

class Background {
public:
    // The layers start as the level's scenery `tables`, which must outlive the scenery.
    Background(Camera& cam, const std::array<LayerTable, Level::kSceneryLayers>& tables);

    void Draw(Canvas& layer, double r, double g, double b) const;

    // The far layer n (1-6), or the near layer 0.
    const std::vector<Hitbox>& layer(int n) const;
    std::vector<Hitbox>& layer(int n) {
        return const_cast<std::vector<Hitbox>&>(static_cast<const Background&>(*this).layer(n));
    }

    std::vector<Hitbox> layer1, layer2, layer3, layer4, layer5, layer6, layer0;
    Camera& camera;

private:
    const std::array<LayerTable, Level::kSceneryLayers>& tables_;
    void createLayer1();
    void createLayer2();
    void createLayer3();
    void createLayer4();
    void createLayer5();
    void createLayer6();
    void createlayer0();
};

}  // namespace tc
