// Paints every picture the game shows: the keycaps and mice of the key hints, the lava
// warning, the signboard, the hook and pickaxe icons, the red flag, the debug grid, and the
// window's icon and arrow pointer.
//
//   gen_images OUT_DIR [FONT_FILE]
//   gen_images --app-icon SIZE FILE
//
// The first form writes OUT_DIR/assets/images/..., OUT_DIR/assets/images/keys/... and
// OUT_DIR/native/...; the second paints the game's icon SIZE pixels square into FILE, for
// the desktop's icon theme (the window icon is the same picture at 32 pixels).
// Everything is drawn from fixed numbers, so the same sources always give the same bytes.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "NumberOption.h"
#include "art/Raster.h"
#include "art/Text.h"

#ifndef TUMBLECRAG_LEGEND_FONT
#define TUMBLECRAG_LEGEND_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

using namespace art;
namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// ---------------------------------------------------------------- keycaps

const Colour kCapRim = hex(0xc4c8d0);
const Colour kCapEdge = hex(0x101114);
const Colour kCapSide = hex(0x2a2c32);
const Colour kCapTopHigh = hex(0x4a4d55);
const Colour kCapTopLow = hex(0x3a3c43);
const Colour kLegend = hex(0xeceef1);

// A keycap whose outer edge is the box; answers the top face, where the legend goes. A light
// rim runs round the cap: the hints are painted on near-black rock, and a dark cap alone
// would melt into it, leaving the legend floating.
Box keycap(Image& img, Box outer, double r = 14) {
    img.fill(roundRect(outer.x0 + 1, outer.y0 + 3, outer.x1 + 1, outer.y1 + 2, r), {0, 0, 0, 0.35});
    img.fill(roundRect(outer.x0, outer.y0, outer.x1, outer.y1, r), kCapRim);
    img.fill(roundRect(outer.x0 + 2.5, outer.y0 + 2.5, outer.x1 - 2.5, outer.y1 - 2.5, r - 2.5), kCapEdge);
    const Box side{outer.x0 + 4, outer.y0 + 4, outer.x1 - 4, outer.y1 - 4};
    img.paint(roundRect(side.x0, side.y0, side.x1, side.y1, r - 4), [&](Vec p) {
        return mix(kCapSide, hex(0x1f2025), std::clamp((p.y - side.y0) / (side.y1 - side.y0), 0.0, 1.0));
    });
    const Box top{side.x0 + 5, side.y0 + 1.5, side.x1 - 5, side.y1 - 11};
    img.fill(roundRect(top.x0, top.y0, top.x1, top.y1 + 1.5, r - 4), hex(0x17181c, 0.6));
    img.paint(roundRect(top.x0, top.y0, top.x1, top.y1, r - 4), [&](Vec p) {
        return mix(kCapTopHigh, kCapTopLow, std::clamp((p.y - top.y0) / (top.y1 - top.y0), 0.0, 1.0));
    });
    // A faint light rim along the upper edge of the face.
    img.fill(intersect(outline(roundRect(top.x0 + 1, top.y0 + 1, top.x1 - 1, top.y1 - 1, r - 5), 1.5),
                       rect(top.x0, top.y0, top.x1, top.y0 + 14)),
             hex(0x6a6e78, 0.7));
    return top;
}

Box squareCap(Image& img) { return keycap(img, {5, 5, 95, 96}); }
Box tallCap(Image& img) { return keycap(img, {23, 3, 77, 97}); }

Vec centreOf(Box b) { return {(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}; }

Shape upArrow(Vec c, double size) {
    const double s = size / 40.0;
    return polygon({{c.x, c.y - 20 * s},
                    {c.x + 17 * s, c.y - 2 * s},
                    {c.x + 6 * s, c.y - 2 * s},
                    {c.x + 6 * s, c.y + 20 * s},
                    {c.x - 6 * s, c.y + 20 * s},
                    {c.x - 6 * s, c.y - 2 * s},
                    {c.x - 17 * s, c.y - 2 * s}},
                   1.2);
}

void textKey(Image& img, Lettering& font, const std::string& legend, bool tall = false) {
    const Box top = tall ? tallCap(img) : squareCap(img);
    const Vec c = centreOf(top);
    const double w = top.x1 - top.x0, h = top.y1 - top.y0;
    const int n = int(legend.size());
    const int size = n <= 1 ? 46 : n == 2 ? 38 : n == 3 ? 30 : 26;
    font.centred(img, legend, c, size, w - 16, h - 24, kLegend);
}

void arrowKey(Image& img, double angle) {
    const Box top = squareCap(img);
    const Vec c = centreOf(top);
    img.fill(rotate(upArrow(c, 38), c, angle), kLegend);
}

void backspaceKey(Image& img) {
    const Box top = squareCap(img);
    const Vec c = centreOf(top);
    img.fill(polygon({{c.x - 26, c.y}, {c.x - 10, c.y - 13}, {c.x - 10, c.y - 5}, {c.x + 24, c.y - 5},
                      {c.x + 24, c.y + 5}, {c.x - 10, c.y + 5}, {c.x - 10, c.y + 13}},
                     1.2),
             kLegend);
}

// The return arrow; the tall Enter key carries a smaller one.
void enterArrowKey(Image& img, bool tall = false) {
    const Box top = tall ? tallCap(img) : squareCap(img);
    const Vec c = centreOf(top);
    const double s = tall ? 0.6 : 1.0;
    auto at = [&](double dx, double dy) { return Vec{c.x + dx * s, c.y + dy * s}; };
    img.fill(unite(capsule(at(20, -16), at(20, 6), 9 * s), capsule(at(20, 6), at(-8, 6), 9 * s)), kLegend);
    img.fill(polygon({at(-24, 6), at(-8, -8), at(-8, 20)}, 1.2 * s), kLegend);
}

void shiftArrowKey(Image& img) {
    const Box top = squareCap(img);
    const Vec c = centreOf(top);
    img.fill(outline(upArrow(c, 40), 5), kLegend);
}

// The space bar: a wide, low cap in the lower half of its picture. The jump hint draws it half
// a picture below the W, so the upper half stays clear and the W above it is seen whole.
void spaceKey(Image& img, Lettering& font) {
    const Box top = keycap(img, {2, 52, 98, 97}, 11);
    const Vec c = centreOf(top);
    font.centred(img, "Space", {c.x, c.y - 1}, 22, top.x1 - top.x0 - 16, top.y1 - top.y0 - 6, kLegend);
}

void winKey(Image& img) {
    const Box top = squareCap(img);
    const Vec c = centreOf(top);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const double x0 = c.x - 17 + i * 18, y0 = c.y - 17 + j * 18;
            img.fill(roundRect(x0, y0, x0 + 16, y0 + 16, 2), kLegend);
        }
}

// ---------------------------------------------------------------- mice

enum class Lit { none, left, right, middle };

void mouse(Image& img, Lit lit, bool wheel) {
    const Colour edge = hex(0x101114), body = hex(0x34373e), button = hex(0x42454d);
    const Colour glowHigh = hex(0xffd27a), glowLow = hex(0xf5a623);
    const Box b{22, 6, 78, 95};
    img.fill(roundRect(b.x0 + 1, b.y0 + 3, b.x1 + 1, b.y1 + 2, 28), {0, 0, 0, 0.35});
    // The same light rim as the keycaps, so the mouse stands out from the rock.
    img.fill(roundRect(b.x0, b.y0, b.x1, b.y1, 28), kCapRim);
    img.fill(roundRect(b.x0 + 2.5, b.y0 + 2.5, b.x1 - 2.5, b.y1 - 2.5, 25.5), edge);
    const Shape inner = roundRect(b.x0 + 4, b.y0 + 4, b.x1 - 4, b.y1 - 4, 24);
    img.paint(inner, [&](Vec p) { return mix(body, hex(0x25272c), std::clamp((p.y - 50) / 45, 0.0, 1.0)); });
    const double split = 47;
    auto buttonFace = [&](bool leftSide) {
        const Shape half = leftSide ? rect(0, 0, 48.5, split) : rect(51.5, 0, 100, split);
        return intersect(offset(inner, -1.5), half);
    };
    auto gradient = [&](Colour hi, Colour lo) {
        return [hi, lo](Vec p) { return mix(hi, lo, std::clamp((p.y - 10) / 37, 0.0, 1.0)); };
    };
    for (bool leftSide : {true, false}) {
        const bool on = (leftSide && lit == Lit::left) || (!leftSide && lit == Lit::right);
        if (on)
            img.paint(buttonFace(leftSide), gradient(glowHigh, glowLow));
        else
            img.paint(buttonFace(leftSide), gradient(hex(0x4c4f58), button));
    }
    // The seam under the buttons.
    img.fill(intersect(inner, rect(0, split, 100, split + 2.5)), edge);
    if (wheel) {
        img.fill(roundRect(44, 15, 56, 37, 6), edge);
        if (lit == Lit::middle)
            img.paint(roundRect(46, 17, 54, 35, 4), gradient(glowHigh, glowLow));
        else
            img.paint(roundRect(46, 17, 54, 35, 4), gradient(hex(0x6a6e78), hex(0x4a4d55)));
        for (double y : {22.0, 26.0, 30.0}) img.fill(rect(46.5, y, 53.5, y + 1), hex(0x000000, 0.35));
    }
}

// ---------------------------------------------------------------- warning triangles

void warning(Image& img, bool red) {
    const std::vector<Vec> tri{{62.5, 21}, {108, 103}, {17, 103}};
    const Colour edge = red ? hex(0x4d0b08) : hex(0x1f1f21);
    const Colour high = red ? hex(0xf2553f) : hex(0x9a9a9c);
    const Colour low = red ? hex(0xbf2419) : hex(0x6c6c6f);
    const Colour mark = red ? hex(0xfff4e6) : hex(0xe0e0e2);
    img.fill(offset(polygon(tri, 10), 3), {0, 0, 0, 0.3});
    img.fill(offset(polygon(tri, 10), 2.5), edge);
    img.paint(offset(polygon(tri, 10), -2.5), [&](Vec p) { return mix(high, low, std::clamp((p.y - 14) / 95, 0.0, 1.0)); });
    img.fill(outline(offset(polygon(tri, 10), -9), 2), {1, 1, 1, red ? 0.18 : 0.12});
    img.fill(polygon({{56.5, 46}, {68.5, 46}, {65.5, 82}, {59.5, 82}}, 2.5), mark);
    img.fill(circle({62.5, 93}, 6.5), mark);
}

// ---------------------------------------------------------------- signboard

Colour woodAt(Vec p, Colour light, Colour dark, double seed) {
    const double g = 0.5 + 0.5 * std::sin(p.y * 0.11 + 2.6 * std::sin(p.x * 0.006 + seed) + 1.3 * std::sin(p.x * 0.017 + seed * 3));
    const double fine = 0.5 + 0.5 * std::sin(p.y * 0.43 + std::sin(p.x * 0.02 + seed) * 1.5);
    return mix(light, dark, 0.55 * g * g + 0.15 * fine);
}

void signboard(Image& img) {
    const Colour edge = hex(0x24160b);
    // The post, behind the board, down to the bottom edge where the ground takes it.
    img.fill(rect(442, 520, 558, 1000), edge);
    img.paint(rect(456, 520, 544, 1000), [](Vec p) { return woodAt({p.y, p.x * 3}, hex(0x8a5a2f), hex(0x5e3b1c), 1.7); });
    img.fill(rect(456, 600, 544, 640), hex(0x000000, 0.25));  // the board's shadow on the post
    // The board: three planks in a dark frame.
    const Box board{70, 110, 930, 610};
    img.fill(roundRect(board.x0 + 6, board.y0 + 14, board.x1 + 6, board.y1 + 16, 30), {0, 0, 0, 0.3});
    img.fill(roundRect(board.x0, board.y0, board.x1, board.y1, 30), edge);
    const double inner0 = board.y0 + 18, inner1 = board.y1 - 18;
    const double plank = (inner1 - inner0) / 3;
    const Colour light[3] = {hex(0xc98f55), hex(0xbd844c), hex(0xc48a50)};
    const Colour dark[3] = {hex(0x9a6534), hex(0x8f5c2e), hex(0x976232)};
    for (int i = 0; i < 3; ++i) {
        const double y0 = inner0 + i * plank + (i ? 5 : 0), y1 = inner0 + (i + 1) * plank - (i < 2 ? 5 : 0);
        const Shape s = intersect(roundRect(board.x0 + 18, inner0, board.x1 - 18, inner1, 16), rect(0, y0, 1000, y1));
        img.paint(s, [&, i](Vec p) { return woodAt(p, light[i], dark[i], 0.9 + i * 2.1); });
        // A light bevel along each plank's top and a darker one along its bottom.
        img.fill(intersect(s, rect(0, y0, 1000, y0 + 7)), hex(0xffe2b0, 0.22));
        img.fill(intersect(s, rect(0, y1 - 8, 1000, y1)), hex(0x2a1608, 0.25));
        for (double x : {board.x0 + 52, board.x1 - 52}) {
            const Vec n{x, (y0 + y1) / 2};
            img.fill(circle(n, 13), hex(0x2b2b2e));
            img.fill(circle({n.x - 3, n.y - 3}, 6), hex(0x8d8f96));
        }
    }
    // Carved writing, just a hint of it.
    const double lines[3][2] = {{200, 760}, {230, 690}, {260, 620}};
    for (int i = 0; i < 3; ++i) {
        const double y = inner0 + plank * (i + 0.5);
        img.fill(capsule({lines[i][0], y}, {lines[i][1], y}, 22), hex(0x3b220f, 0.55));
    }
}

// ---------------------------------------------------------------- tools

const Colour kInk = hex(0x15171c);

Colour steelAt(Vec p, Vec lightFrom) {
    const double t = std::clamp(len(p - lightFrom) / 900.0, 0.0, 1.0);
    return mix(hex(0xe3e8ef), hex(0x78808d), t);
}

// A crane hook: an eye for the rope, a straight shank, and a bend that sweeps round and up
// into a barbed point, open to one side, so it reads as a hook and not as an anchor.
Shape hookShape() {
    const Vec bend{640, 610};
    const double r = 170, w = 70;
    Shape eye = outline(circle({470, 190}, 74), 46);
    Shape shank = capsule({470, 262}, {470, bend.y}, w);
    Shape arc = intersect(outline(circle(bend, r), w), rect(0, bend.y, 1000, 1000));
    Shape rise = capsule({bend.x + r, bend.y}, {bend.x + r, 470}, w);
    Shape point = polygon({{bend.x + r - 44, 480}, {bend.x + r + 35, 480}, {bend.x + r + 8, 330}}, 4);
    Shape barb = polygon({{bend.x + r - 30, 500}, {bend.x + r - 30, 430}, {bend.x + r - 110, 545}}, 4);
    return unite(unite(unite(eye, shank), unite(arc, rise)), unite(point, barb));
}

Shape ropeShape() {
    Shape rope = capsule({530, 150}, {570, 110}, 30);
    Vec prev{530, 150};
    for (int i = 1; i <= 24; ++i) {
        const double t = i / 24.0;
        const Vec p{530 + 410 * t, 150 - 110 * t + 45 * std::sin(t * kPi * 2.0)};
        rope = unite(std::move(rope), capsule(prev, p, 30));
        prev = p;
    }
    return rope;
}

void drawHook(Image& img) {
    const Shape rope = ropeShape();
    img.fill(offset(rope, 14), kInk);
    img.paint(rope, [](Vec p) { return woodAt({p.x * 0.3 + p.y, p.x}, hex(0xd9b77e), hex(0xa9824a), 4.2); });
    const Shape hook = hookShape();
    img.fill(offset(hook, 18), kInk);
    img.paint(hook, [](Vec p) { return steelAt(p, {300, 150}); });
    // A highlight down the shank.
    img.fill(capsule({456, 300}, {456, 590}, 16), {1, 1, 1, 0.35});
}

Shape pickaxeHead() {
    Shape crescent = subtract(circle({500, 640}, 420), circle({500, 805}, 490));
    return rotate(crescent, {500, 560}, 35 * kPi / 180);
}

void drawPickaxe(Image& img) {
    const Vec pivot{500, 560};
    const Shape handle = rotate(capsule({500, 330}, {500, 930}, 76), pivot, 35 * kPi / 180);
    img.fill(offset(handle, 18), kInk);
    img.paint(handle, [](Vec p) { return woodAt({p.x + p.y * 0.7, p.x - p.y}, hex(0xc28a52), hex(0x8a5a2c), 2.3); });
    const Shape head = pickaxeHead();
    img.fill(offset(head, 18), kInk);
    img.paint(head, [](Vec p) { return steelAt(p, {250, 250}); });
    const Shape collar = rotate(roundRect(448, 268, 552, 380, 18), pivot, 35 * kPi / 180);
    img.fill(offset(collar, 14), kInk);
    img.fill(collar, hex(0x59606c));
    img.fill(rotate(rect(462, 290, 538, 304), pivot, 35 * kPi / 180), {1, 1, 1, 0.25});
}

// A tool the player has not found yet: its light silhouette, faintly shaded, that still
// shows on the dark rock, crossed out by a thin red cross that leaves the tool readable.
void silhouette(Image& img) {
    Image light(img.width(), img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double a = img.byteAt(x, y, 3) / 255.0;
            if (a <= 0) continue;
            const Colour c{img.byteAt(x, y, 0) / 255.0, img.byteAt(x, y, 1) / 255.0, img.byteAt(x, y, 2) / 255.0, 1};
            light.blend(x, y, mix(hex(0xeef1f5), greyOf(c), 0.15), a);
        }
    img = light;
}

void redCross(Image& img) {
    const Shape cross = unite(capsule({190, 190}, {810, 810}, 50), capsule({810, 190}, {190, 810}, 50));
    img.fill(offset(cross, 12), hex(0x3f0907));
    img.paint(cross, [](Vec p) { return mix(hex(0xff5a44), hex(0xc21d14), std::clamp((p.y - 150) / 700, 0.0, 1.0)); });
}

// ---------------------------------------------------------------- flag

void redFlag(Image& img) {
    const Colour edge = hex(0x2a0806);
    std::vector<Vec> pts;
    const int n = 48;
    auto top = [](double t) { return 78 + 22 * std::sin(t * kPi * 2.2) + 10 * t; };
    auto bottom = [](double t) { return 340 + 22 * std::sin(t * kPi * 2.2 + 0.4) - 18 * t; };
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        pts.push_back({104 + 400 * t, top(t)});
    }
    for (int i = n; i >= 0; --i) {
        const double t = double(i) / n;
        pts.push_back({104 + 400 * t, bottom(t)});
    }
    const Shape flag = polygon(pts, 6);
    // The pole, then the cloth hanging from it.
    const Shape pole = capsule({92, 70}, {92, 584}, 30);
    img.fill(offset(pole, 8), edge);
    img.paint(pole, [](Vec p) { return mix(hex(0xb7bcc6), hex(0x5d636e), std::clamp((p.x - 77) / 30, 0.0, 1.0)); });
    img.fill(offset(flag, 9), edge);
    img.paint(flag, [](Vec p) {
        const double shade = 0.5 + 0.5 * std::sin((p.x - 104) / 400 * kPi * 2.2 + 1.2);
        return mix(hex(0xf0412f), hex(0xa8160e), 0.75 * shade);
    });
    img.fill(circle({92, 50}, 28), edge);
    img.paint(circle({92, 50}, 21), [](Vec p) { return mix(hex(0xffe08a), hex(0xc9901e), std::clamp((p.y - 30) / 40, 0.0, 1.0)); });
}

// ---------------------------------------------------------------- debug grid

void grid(Image& img) {
    img.fill(rect(0, 0, 1000, 625), hex(0x4e5563));
    const int cell = 25, major = 5;
    for (int k = 0; k <= 1000 / cell; ++k) {
        const bool heavy = k % major == 0;
        const double w = heavy ? 2 : 1;
        img.fill(rect(k * cell - w, 0, k * cell + w, 625), heavy ? hex(0xb4bcc9) : hex(0x757d8c));
    }
    for (int k = 0; k <= 625 / cell; ++k) {
        const bool heavy = k % major == 0;
        const double w = heavy ? 2 : 1;
        img.fill(rect(0, k * cell - w, 1000, k * cell + w), heavy ? hex(0xb4bcc9) : hex(0x757d8c));
    }
}

// ---------------------------------------------------------------- window icon and pointer

// The game's icon: a two-peaked crag with a snow cap under a dusk sky, the orange bean
// climber above it, on a dark rounded tile. It is drawn on a 32-unit grid and painted at
// each size in that size's own pixels, so nothing is ever shrunk from a bigger picture:
// the tile's straight edges fall on whole pixels, and the outlines and the bean keep at
// least one pixel of width, so the 16-pixel menu icon stays as crisp as the 256-pixel one.
void icon(Image& img) {
    const double size = img.width();
    const double u = size / 32.0;  // pixels per design unit
    const double frame = std::max(1.0, std::round(u));
    const double line = std::max(1.0, 1.5 * u);  // the crag's dark outline

    img.fill(roundRect(0, 0, size, size, 7 * u), hex(0x1d2027));
    const Shape sky = roundRect(frame, frame, size - frame, size - frame, 7 * u - frame);
    img.paint(sky, [&](Vec p) { return mix(hex(0x35506e), hex(0x1f2a3a), p.y / size); });

    // The crag: its foot runs past the tile and is cut by the frame, so it stands on it.
    auto at = [u](std::vector<Vec> pts) {
        for (Vec& v : pts) v = v * u;
        return pts;
    };
    const Shape rock = polygon(at({{1.9, 34}, {10, 14.5}, {14, 20.5}, {19, 9.5}, {30.3, 34}}), 0.3 * u);
    img.fill(intersect(offset(rock, line), sky), hex(0x15171c));
    img.paint(intersect(rock, sky), [&](Vec p) { return mix(hex(0x9aa3b0), hex(0x596170), (p.y / u - 8) / 22); });
    img.fill(polygon(at({{19, 9.5}, {21.6, 15}, {19.5, 14}, {17.4, 15.8}, {16.6, 14.6}}), 0.2 * u), hex(0xe8edf3));

    // The climber: a small bean near the top, its straight sides and its ends on whole pixels.
    // At the smallest sizes it is moved down just enough to keep clear of the frame.
    const double bean = std::max(2.0, std::round(3.8 * u));
    const double rim = std::max(1.0, std::round(0.9 * u));
    const double x = std::round(9.5 * u - bean / 2) + bean / 2;
    const double top = std::round(std::max(5.4 * u, frame + rim + bean / 2) - bean / 2) + bean / 2;
    const double bottom = top + std::round(3.2 * u);
    img.fill(capsule({x, bottom}, {x, top}, bean + 2 * rim), hex(0x15171c));
    img.fill(capsule({x, bottom}, {x, top}, bean), hex(0xf5a623));
}

// An arrow mouse pointer. Its tip is at the top-left corner: the hot spot is (0, 0).
void arrow(Image& img) {
    const std::vector<Vec> outer{{0.3, 0.3}, {0.3, 23.5}, {6, 18.2}, {9.8, 27.2}, {14, 25.4}, {10.4, 16.8}, {17.6, 16.8}};
    img.fill(polygon(outer, 0.4), hex(0x000000));
    const std::vector<Vec> inner{{1.9, 4.2}, {1.9, 19.6}, {6.5, 15.4}, {10.6, 24.9}, {11.9, 24.3}, {7.8, 14.9}, {13.8, 14.9}};
    img.fill(polygon(inner, 0.2), hex(0xffffff));
}

// ---------------------------------------------------------------- the catalogue

struct KeyPicture {
    std::string name;
    std::function<void(Image&, Lettering&)> draw;
};

std::vector<KeyPicture> keyPictures() {
    std::vector<KeyPicture> keys;
    auto text = [](std::string legend, bool tall = false) {
        return [legend, tall](Image& img, Lettering& f) { textKey(img, f, legend, tall); };
    };
    for (int i = 0; i <= 12; ++i) keys.push_back({std::to_string(i), text(std::to_string(i))});
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({std::string(1, c), text(std::string(1, c))});
    for (int i = 1; i <= 12; ++i) keys.push_back({"F" + std::to_string(i), text("F" + std::to_string(i))});
    keys.push_back({"Alt", text("Alt")});
    keys.push_back({"Arrow_Down", [](Image& i, Lettering&) { arrowKey(i, kPi); }});
    keys.push_back({"Arrow_Left", [](Image& i, Lettering&) { arrowKey(i, -kPi / 2); }});
    keys.push_back({"Arrow_Right", [](Image& i, Lettering&) { arrowKey(i, kPi / 2); }});
    keys.push_back({"Arrow_Up", [](Image& i, Lettering&) { arrowKey(i, 0); }});
    keys.push_back({"Asterisk", text("*")});
    keys.push_back({"Backspace", [](Image& i, Lettering&) { backspaceKey(i); }});
    keys.push_back({"Backspace_Alt", text("Back")});
    keys.push_back({"Bracket_Left", text("[")});
    keys.push_back({"Bracket_Right", text("]")});
    keys.push_back({"Caps_Lock", text("Caps")});
    keys.push_back({"Command", text("\xE2\x8C\x98")});  // the looped square of Apple keyboards
    keys.push_back({"Ctrl", text("Ctrl")});
    keys.push_back({"Del", text("Del")});
    keys.push_back({"End", text("End")});
    keys.push_back({"Enter", text("Enter")});
    keys.push_back({"Enter_Alt", [](Image& i, Lettering&) { enterArrowKey(i); }});
    keys.push_back({"Enter_Tall", [](Image& i, Lettering&) { enterArrowKey(i, true); }});
    keys.push_back({"Esc", text("Esc")});
    keys.push_back({"Home", text("Home")});
    keys.push_back({"Insert", text("Ins")});
    keys.push_back({"Mark_Left", text("<")});
    keys.push_back({"Mark_Right", text(">")});
    keys.push_back({"Minus", text("-")});
    keys.push_back({"Mouse_Left", [](Image& i, Lettering&) { mouse(i, Lit::left, true); }});
    keys.push_back({"Mouse_Middle", [](Image& i, Lettering&) { mouse(i, Lit::middle, true); }});
    keys.push_back({"Mouse_Right", [](Image& i, Lettering&) { mouse(i, Lit::right, true); }});
    keys.push_back({"Mouse_Simple", [](Image& i, Lettering&) { mouse(i, Lit::none, false); }});
    keys.push_back({"Num_Lock", text("Num")});
    keys.push_back({"Page_Down", text("PgDn")});
    keys.push_back({"Page_Up", text("PgUp")});
    keys.push_back({"Plus", text("+")});
    keys.push_back({"Plus_Tall", text("+", true)});
    keys.push_back({"Print_Screen", text("PrtSc")});
    keys.push_back({"Question", text("?")});
    keys.push_back({"Quote", text("\"")});
    keys.push_back({"Semicolon", text(";")});
    keys.push_back({"Shift", text("Shift")});
    keys.push_back({"Shift_Alt", [](Image& i, Lettering&) { shiftArrowKey(i); }});
    keys.push_back({"Slash", text("/")});
    keys.push_back({"Space", [](Image& i, Lettering& f) { spaceKey(i, f); }});
    keys.push_back({"Tab", text("Tab")});
    keys.push_back({"Tilda", text("~")});
    keys.push_back({"Win", [](Image& i, Lettering&) { winKey(i); }});
    return keys;
}

void save(const Image& img, const fs::path& path, bool alpha = true) {
    fs::create_directories(path.parent_path());
    img.savePng(path.string(), alpha);
}

int appIcon(const std::string& sizeText, const fs::path& file) {
    int size = 0;
    try {
        size = int(tools::wholeNumberOption("the icon size", sizeText, 16, 1024));
    } catch (const tools::BadOption& e) {
        std::fprintf(stderr, "gen_images: %s\n", e.what());
        return tools::kUsageStatus;
    }
    Image img(size, size);
    icon(img);
    save(img, file);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || (std::string(argv[1]) == "--app-icon" && argc != 4)) {
        std::fprintf(stderr, "usage: gen_images OUT_DIR [FONT_FILE]\n       gen_images --app-icon SIZE FILE\n");
        return 2;
    }
    try {
        if (std::string(argv[1]) == "--app-icon") return appIcon(argv[2], argv[3]);
        const fs::path out = argv[1];
        const fs::path images = out / "assets" / "images";
        Lettering font(argc > 2 ? argv[2] : TUMBLECRAG_LEGEND_FONT);

        for (const KeyPicture& k : keyPictures()) {
            Image img(100, 100);
            k.draw(img, font);
            save(img, images / "keys" / (k.name + "_Key_Dark.png"));
        }
        {
            Image img(125, 125);
            warning(img, true);
            save(img, images / "warn.png");
            Image grey(125, 125);
            warning(grey, false);
            save(grey, images / "warnGrey.png");
        }
        {
            Image img(1000, 1000);
            signboard(img);
            save(img, images / "sign.png");
        }
        {
            Image on(1000, 1000);
            drawHook(on);
            save(on, images / "hookEnabled.png");
            silhouette(on);
            redCross(on);
            save(on, images / "hookDisabled.png");
        }
        {
            Image on(1000, 1000);
            drawPickaxe(on);
            save(on, images / "pickaxeEnabled.png");
            silhouette(on);
            redCross(on);
            save(on, images / "pickaxeDisabled.png");
        }
        {
            Image img(558, 599);
            redFlag(img);
            save(img, images / "redFlag.png");
        }
        {
            Image img(1000, 625);
            grid(img);
            save(img, images / "grid.png", false);
        }
        {
            Image img(32, 32);
            icon(img);
            save(img, out / "native" / "icon.png");
            Image ptr(32, 32);
            arrow(ptr);
            save(ptr, out / "native" / "arrow.png");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gen_images: %s\n", e.what());
        return 1;
    }
    return 0;
}
