// The few shapes the game draws besides plain rectangles and pictures: the bean figure of
// the player and the enemies, outlined text, thick outlined lines, discs and rectangles.
// Every operation begins a fresh shape on a layer (game_screen unless told otherwise). The
// colours are Inks: values, the code's colour texts read while compiling.
#pragma once

#include <string>
#include <string_view>

#include "render/PageLayers.h"

namespace tc {

class DrawUtils {
public:
    // Keeps its own copy of the layer handles, so it may be built from a temporary set.
    explicit DrawUtils(const PageLayers& layers) : layers_(layers) {}

    void Bean(double x, double y, double width, double height, const Ink& color) const;
    void Text(std::string_view text, double x, double y, const Ink& strokeColor = "black",
              const Ink& fillColor = "white", Canvas* layer = nullptr) const;
    // A number is drawn as its shortest decimal text.
    void Text(double number, double x, double y, const Ink& strokeColor = "black",
              const Ink& fillColor = "white", Canvas* layer = nullptr) const;
    void Line(double x1, double y1, double x2, double y2, const Ink& color, double width = 20,
              bool outline = true, const Ink& oColor = "black", double weight = 5,
              Canvas* layer = nullptr) const;
    void Circle(double x, double y, double rad, const Ink& color = "rgba(255, 0, 0, .5)",
                Canvas* layer = nullptr) const;
    void Rect(double x = 0, double y = 0, double width = 0, double height = 0,
              const Ink& color = "#000000", Canvas* layer = nullptr) const;

private:
    Canvas& on(Canvas* layer) const { return layer ? *layer : layers_.gameScreen; }
    PageLayers layers_;
};

}  // namespace tc
