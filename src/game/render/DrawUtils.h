// The few shapes the game draws besides plain rectangles and pictures: the bean figure of
// the player and the enemies, outlined text, thick outlined lines, discs and rectangles.
// Every operation begins a fresh shape on a layer (game_screen unless told otherwise).
#pragma once

#include <string>
#include <string_view>

#include "render/PageLayers.h"

namespace tc {

class DrawUtils {
public:
    // Keeps its own copy of the layer handles, so it may be built from a temporary set.
    explicit DrawUtils(const PageLayers& layers) : layers_(layers) {}

    void Bean(double x, double y, double width, double height, std::string_view color) const;
    void Text(std::string_view text, double x, double y, std::string_view strokeColor = "black",
              std::string_view fillColor = "white", Canvas* layer = nullptr) const;
    // A number is drawn as its shortest decimal text.
    void Text(double number, double x, double y, std::string_view strokeColor = "black",
              std::string_view fillColor = "white", Canvas* layer = nullptr) const;
    void Line(double x1, double y1, double x2, double y2, std::string_view color, double width = 20,
              bool outline = true, std::string_view oColor = "black", double weight = 5,
              Canvas* layer = nullptr) const;
    void Circle(double x, double y, double rad, std::string_view color = "rgba(255, 0, 0, .5)",
                Canvas* layer = nullptr) const;
    void Rect(double x = 0, double y = 0, double width = 0, double height = 0,
              std::string_view color = "#000000", Canvas* layer = nullptr) const;

private:
    Canvas& on(Canvas* layer) const { return layer ? *layer : layers_.gameScreen; }
    PageLayers layers_;
};

}  // namespace tc
