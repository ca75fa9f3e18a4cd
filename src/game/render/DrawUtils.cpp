/*
 * Builds the game's figures, text and lines from canvas primitives, painting back to front so that
 * each later piece covers the middle of the one before and leaves a rim. Colours and widths are
 * set on the layer just before use and stay set afterwards.
 */
#include "render/DrawUtils.h"

#include "core/NumberText.h"

namespace tc {

// y is the middle of h, but the top disc rises w / 2 above that box: at y = 0, w = 50, h = 100 the
// body spans -75 to 50.
void DrawUtils::Bean(double x, double y, double width, double height, const Ink& color) const {
    Canvas& c = layers_.gameScreen;
    const double w = width, h = height;
    const double topY = y - h / 2;          // centre of the top disc
    const double bottomY = y + h / 2 - w / 2;  // centre of the bottom disc

    // Shadow, 10 left and 10 down, in three pieces that meet without overlapping.
    c.setFill("rgba(0, 0, 0, .2)");
    c.fillHalfDisc(x - 10, topY + 10, w / 2 + 5, true);
    c.fillHalfDisc(x - 10, bottomY + 10, w / 2 + 5, false);
    c.fillRect(x - 15 - w / 2, topY + 10, w + 10, h - w / 2);

    // Outline.
    c.setFill("#33363f");
    // Opaque, so these pieces may overlap; the body then hides all but a rim 5 wide.
    c.fillRect(x - 5 - w / 2, y - 5 - h / 2, w + 10, h - w / 2 + 10);
    c.fillDisc(x, bottomY, w / 2 + 5);
    c.fillDisc(x, topY, w / 2 + 5);

    // Body.
    c.setFill(color);
    c.fillRect(x - w / 2, y - h / 2, w, h - w / 2);
    c.fillDisc(x, bottomY, w / 2);
    c.fillDisc(x, topY, w / 2);
}

void DrawUtils::Text(std::string_view text, double x, double y, const Ink& strokeColor,
                     const Ink& fillColor, Canvas* layer) const {
    Canvas& c = on(layer);
    c.setStroke(strokeColor);
    c.setLineWidth(8);
    c.strokeText(text, x, y);
    // The fill must follow the stroke: it covers the inner half of the 8-wide outline, leaving
    // about 4 outside the letters.
    c.setFill(fillColor);
    c.fillText(text, x, y);
}

void DrawUtils::Text(double number, double x, double y, const Ink& strokeColor,
                     const Ink& fillColor, Canvas* layer) const {
    Text(shortestNumber(number), x, y, strokeColor, fillColor, layer);
}

void DrawUtils::Line(double x1, double y1, double x2, double y2, const Ink& color, double width,
                     bool outline, const Ink& oColor, double weight, Canvas* layer) const {
    Canvas& c = on(layer);
    // The outline goes underneath; weight is the total extra width, so 20 + 5 shows 2.5 on each
    // side.
    if (outline) {
        c.setStroke(oColor);
        c.setLineWidth(width + weight);
        c.strokeSegment(x1, y1, x2, y2);
    }
    c.setStroke(color);
    c.setLineWidth(width);
    c.strokeSegment(x1, y1, x2, y2);
}

void DrawUtils::Circle(double x, double y, double rad, const Ink& color, Canvas* layer) const {
    Canvas& c = on(layer);
    c.setFill(color);
    c.fillDisc(x, y, rad);
}

void DrawUtils::Rect(double x, double y, double width, double height, const Ink& color,
                     Canvas* layer) const {
    Canvas& c = on(layer);
    c.setFill(color);
    c.fillRect(x, y, width, height);
}

}  // namespace tc
