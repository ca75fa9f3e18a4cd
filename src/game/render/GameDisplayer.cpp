#include "render/GameDisplayer.h"

#include <algorithm>
#include <cmath>

#include "core/Host.h"
#include "core/NumberText.h"
#include "debug/Debug.h"
#include "enemy/Spawn.h"
#include "menu/Menu.h"
#include "player/Camera.h"
#include "player/Hook.h"
#include "player/Player.h"
#include "storage/Storage.h"
#include "world/Background.h"
#include "world/Keys.h"
#include "world/Map.h"
#include "world/Signs.h"

namespace tc {

GameDisplayer::GameDisplayer(PageLayers l, Host& h, LayerFit& f, const Map& m, const Camera& c, const Player& p,
                             const Debug& d, const Background& bg, ShownParts shown)
    : layers(l), host(h), fit(f), map(m), camera(c), player(p), debug(d), background(bg), drawUtils(l),
      originalWidth(l.gameScreen.width()), originalHeight(l.gameScreen.height()), shown_(shown) {}

void GameDisplayer::easeFrame(SignMaker& signs) {
    fitLayers();
    bgFade(targetR, targetG, targetB);
    r += rC;
    g += gC;
    b += bC;
    // The ghost is painted before the vignette: its shade reads the vignette the frame
    // before left.
    shadeGradX = gradX, shadeGradY = gradY, shadeGradMin = gradMin, shadeGradMax = gradMax;
    easeVignette();
    signSlide(signs);
}

void GameDisplayer::fitLayers() {
    fit = LayerFit::toWindow(host.windowSize(), originalWidth, originalHeight, camera.zoom);
}

void GameDisplayer::drawGameFrame() const {
    const PageLayers& L = layers;
    for (Canvas* layer : {&L.ui, &L.gameScreen, &L.balls, &L.postProcessing}) fit.apply(*layer);

    Canvas& screen = L.gameScreen;
    if (!debug.backGrid) {
        if (auto col = colorFromChannels(r, g, b)) screen.setFillColor(*col);
        screen.fillRect(0, 0, 100000, 10000);
        background.Draw(screen, r, g, b);
    } else {
        screen.drawImage(grid, 0, 0, originalWidth, 625 * originalWidth / 1000);
    }

    map.teleport->drawLayer(screen, camera.x, camera.y);
    for (const auto& s : map.sign->signs) s.nDraw(screen, camera.x, camera.y);
    drawTheBeanPeople();
    map.door->drawLayer(screen, camera.x, camera.y);
    map.lava->drawLayer(screen, camera.x, camera.y);
    if (hazardEdges) drawHazardEdges(screen);
    map.checkpoint->drawLayer(screen, camera.x, camera.y);
    map.ground->drawLayer(screen, camera.x, camera.y);
    drawText();
    debugDraw();
    shown_.keys.drawKeys();
    orbDraw();
    PostGrad();
    signPanel();
}

GameDisplayer::Easing GameDisplayer::easing() const {
    return Easing{r,      g,           b,          rC,           gC,           bC,           loops,
                  gradX,  gradY,       gradMin,    gradMax,      signDisplayPos, signTextPos, signText,
                  shadeGradX, shadeGradY, shadeGradMin, shadeGradMax, vignette};
}

void GameDisplayer::setEasing(const Easing& e) {
    r = e.r, g = e.g, b = e.b, rC = e.rC, gC = e.gC, bC = e.bC, loops = e.loops;
    gradX = e.gradX, gradY = e.gradY, gradMin = e.gradMin, gradMax = e.gradMax;
    signDisplayPos = e.signDisplayPos, signTextPos = e.signTextPos, signText = e.signText;
    shadeGradX = e.shadeGradX, shadeGradY = e.shadeGradY, shadeGradMin = e.shadeGradMin,
    shadeGradMax = e.shadeGradMax, vignette = e.vignette;
}

void GameDisplayer::resizeCanvasForWindowSize(Canvas& layer) const {
    LayerFit::toWindow(host.windowSize(), originalWidth, originalHeight, camera.zoom).apply(layer);
}

void GameDisplayer::bgFade(double tR, double tG, double tB) {
    // A channel that has left the finite numbers starts again from its target, so the next
    // good target (a load, a pickup) always brings the colour back.
    if (!std::isfinite(r)) r = tR;
    if (!std::isfinite(g)) g = tG;
    if (!std::isfinite(b)) b = tB;
    const double dR = tR - r, dG = tG - g, dB = tB - b;
    // The farthest channel sets the pace: it moves one unit per frame and the others a
    // proportional fraction. With differences 0, -32 and -49, loops is 49 and the steps are 0,
    // about -0.65 and -1.
    loops = std::max({std::fabs(dR), std::fabs(dG), std::fabs(dB)});
    // With all channels on target there is nothing to divide by, so the steps become zero.
    if (loops != 0) {
        rC = dR / loops;
        gC = dG / loops;
        bC = dB / loops;
    } else {
        rC = gC = bC = 0;
    }
}

void GameDisplayer::easeVignette() {
    if (shown_.menu.check) {
        gradX = (12 * gradX + player.x + 1.5 * camera.mouseX) / 13;
        gradY = (12 * gradY + player.y + 1.5 * camera.mouseY) / 13;
        gradMin = (12 * gradMin + gradMinTarget) / 13;
        gradMax = (12 * gradMax + gradMaxTarget) / 13;
    }
    const double cx = camera.x - gradX, cy = camera.y - gradY;
    vignette = gradMin >= 0 && gradMax >= 0 && std::isfinite(gradMin) && std::isfinite(gradMax) &&
               std::isfinite(cx) && std::isfinite(cy) && gradMin != gradMax;
    if (vignette) return;
    // This frame has no vignette. As with the colour, an eased value that is no longer
    // finite starts again from where it is heading, so a good load or a respawn brings the
    // vignette back from the next frame on.
    auto restart = [](double& eased, double target) {
        if (!std::isfinite(eased)) eased = target;
    };
    restart(gradX, player.x + 1.5 * camera.mouseX);
    restart(gradY, player.y + 1.5 * camera.mouseY);
    restart(gradMin, gradMinTarget);
    restart(gradMax, gradMaxTarget);
}

void GameDisplayer::PostGrad() const {
    if (!vignette) return;
    RadialGradient grad;
    grad.cx = camera.x - gradX;
    grad.cy = camera.y - gradY;
    grad.r0 = gradMin;
    grad.r1 = gradMax;
    grad.stops = {{0, Color{0, 0, 0, 0}}, {0.05, Color{0, 0, 5, 0}}, {1, Color{5, 5, 5, 0.7}}};
    Canvas& post = layers.postProcessing;
    post.setFillGradient(std::move(grad));
    post.fillRect(0, 0, 10000000, 10000000);
}

std::size_t GameDisplayer::shownSign() const {
    // A list too short to hold an index answers 100, the same number the initial text carries.
    if (signText.size() < 7) return 100;
    return static_cast<std::size_t>(std::strtoul(signText[6].c_str(), nullptr, 10));
}

void GameDisplayer::signSlide(SignMaker& board) {
    auto& signs = board.signs;
    for (std::size_t i = 0; i < signs.size(); ++i) {
        if (signs[i].interact) {
            auto& own = signs[i].text;
            if (own.size() < 7) own.resize(7);
            own[6] = std::to_string(i);
            signText = own;
            signDisplayPos = 9 * signDisplayPos / 10;
            signTextPos = 12 * signDisplayPos / 13;
        } else if (i == shownSign()) {
            signDisplayPos = (9 * signDisplayPos + 800) / 10;
            signTextPos = (12 * signDisplayPos + 800) / 13;
        }
    }
}

void GameDisplayer::signPanel() const {
    Canvas* ui = &layers.ui;
    // The panel belongs to the screen, not to the world: it keeps its size and place at every
    // zoom, so a closed panel lies below the picture as it does at zoom 1, and an open one
    // shows its six lines whole however far the view is zoomed in or out.
    const double zoomed = ui->scale();
    ui->setScale(LayerFit::toWindow(host.windowSize(), originalWidth, originalHeight, 1).scale);
    drawUtils.Rect(0, 675 + signDisplayPos, 10000, 10000, "#33363f", ui);
    drawUtils.Rect(0, 700 + signDisplayPos, 10000, 10000, "#d8d8d8", ui);
    const auto& lines = signText;
    for (std::size_t j = 0; j < 6; ++j) {
        const std::string& line = j < lines.size() ? lines[j] : std::string();
        drawUtils.Text(line, 100, 800 + 100 * double(j) + signTextPos * (double(j) / 2 + 1), "#73767f", "#33363f",
                       ui);
    }
    ui->setScale(zoomed);
}

void GameDisplayer::drawHazardEdges(Canvas& screen) const {
    // About 9:1 against the rock and 6:1 against the lava's own red.
    constexpr const char* kEdge = "#ff9c40";
    screen.setFillStyle(kEdge);
    for (const Hitbox& h : map.lava->hitboxes) {
        if (h.hidden) continue;
        const double t = std::min(5.0, std::min(h.width, h.height) / 5);
        if (!(t > 0)) continue;
        const double x = h.x + camera.x + t, y = h.y + camera.y + t, w = h.width - 2 * t, hh = h.height - 2 * t;
        screen.fillRect(x, y, w, t);
        screen.fillRect(x, y + hh - t, w, t);
        screen.fillRect(x, y + t, t, hh - 2 * t);
        screen.fillRect(x + w - t, y + t, t, hh - 2 * t);
    }
}

void GameDisplayer::drawTheBeanPeople() const {
    for (const auto& e : shown_.enemy.value)
        drawUtils.Bean(camera.x - e.x, camera.y - e.y, 50 + e.avgVelY / 2, 100 - e.avgVelY, "#cf9f9f");
    if (ghost) drawGhost();
    if (debug.bean && !player.hidden) {
        drawHeld();
        const double v = std::clamp(player.avgVelY, -20.0, 20.0);
        drawUtils.Bean(camera.x - player.x, camera.y - player.y, 50 + v / 2, 100 - v, "#afbfaf");
    }
}

namespace {

// WCAG's relative luminance of a colour given as 0-255 channels.
double relativeLuminance(double r, double g, double b) {
    auto lin = [](double c) {
        c = std::clamp(c, 0.0, 255.0) / 255;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so the result runs from 0 for black to 1 for white.
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

}  // namespace

double GameDisplayer::backdropLuminanceAt(double x, double y, double worldX, double worldY) const {
    // What lies behind there: one of the near layer's dark panels (the underground's walls),
    // or the background colour the far layers fade into.
    double br = r, bg = g, bb = b;
    for (const Hitbox& h : background.layer(0))
        if (worldX >= h.x && worldX < h.x + h.width && worldY >= h.y && worldY < h.y + h.height) {
            br = bg = bb = 0x3f;
            break;
        }
    // As it will be seen: the vignette (PostGrad) darkens it toward (5, 5, 5) from 5 % of its
    // ring outward, up to 70 % at its outer edge.
    double dark = 0;
    const double cx = camera.x - shadeGradX, cy = camera.y - shadeGradY;
    if (std::isfinite(cx) && std::isfinite(cy) && shadeGradMax > shadeGradMin) {
        const double t =
            std::clamp((std::hypot(x - cx, y - cy) - shadeGradMin) / (shadeGradMax - shadeGradMin), 0.0, 1.0);
        dark = t <= 0.05 ? 0 : 0.7 * (t - 0.05) / 0.95;
    }
    auto seen = [dark](double c) { return c * (1 - dark) + 5 * dark; };
    return relativeLuminance(seen(br), seen(bg), seen(bb));
}

void GameDisplayer::drawGhost() const {
    const double v = std::clamp(ghost->lean, -20.0, 20.0);
    const double x = camera.x - ghost->x, y = camera.y - ghost->y;
    const double w = 50 + v / 2, h = 100 - v;
    Canvas& c = layers.gameScreen;
    // The body's three pieces meet on whole pixel lines: translucent pieces that shared a
    // pixel row would paint it twice, a line across the figure.
    const double px = c.scale() > 0 ? c.scale() : 1;
    auto onPixel = [px](double at) { return std::round(at * px) / px; };
    const double topY = onPixel(y - h / 2), bottomY = onPixel(y + h / 2 - w / 2), half = w / 2;
    // A two-tone outline, white inside black, each three pixels wide: against any backdrop one
    // of the two reads at 4.58:1 or more, whatever lies behind the figure.
    const double t = 3 / px;
    auto outline = [&](double radius, double width) {
        c.setLineWidth(width);
        constexpr int kArc = 12;
        constexpr double kPi = 3.14159265358979323846;
        double lastX = x - radius, lastY = topY;
        auto to = [&](double nx, double ny) {
            c.strokeSegment(lastX, lastY, nx, ny);
            lastX = nx, lastY = ny;
        };
        for (int k = 1; k <= kArc; ++k) {
            const double a = kPi + kPi * k / kArc;  // over the top, left to right
            to(x + radius * std::cos(a), topY + radius * std::sin(a));
        }
        to(x + radius, bottomY);
        for (int k = 1; k <= kArc; ++k) {
            const double a = kPi * k / kArc;  // under the bottom, right to left
            to(x + radius * std::cos(a), bottomY + radius * std::sin(a));
        }
        to(x - radius, topY);
    };
    c.setStroke(kGhostOuter);
    outline(half + 1.5 * t, t);
    c.setStroke(kGhostInner);
    outline(half + 0.5 * t - 0.25 / px, t + 0.5 / px);  // reaching a little under the body's edge
    c.setFill(backdropLuminanceAt(x, y, -ghost->x, -ghost->y) > kGhostShadeTurn ? kGhostOnLight : kGhostOnDark);
    c.fillHalfDisc(x, topY, half, true);
    c.fillHalfDisc(x, bottomY, half, false);
    c.fillRect(x - half, topY, w, bottomY - topY);
}

void GameDisplayer::drawHeld() const {
    const auto& h = shown_.hook;
    if (h.visibility)
        drawUtils.Line(h.x1, h.y1, h.x2 + camera.x, h.y2 + camera.y, "#A06000", 30 - h.length / 70, true, "#6b4101");
    const auto& h2 = shown_.hookII;
    if (h2.visibility)
        drawUtils.Line(h2.x1, h2.y1, h2.x2 + camera.x, h2.y2 + camera.y, "#6b4101", 30 - h2.length / 70, true,
                       "#A06000");
}

void GameDisplayer::drawText() const {
    const double s = shown_.storage.saveAlpha, l = shown_.storage.loadAlpha;
    drawUtils.Text("saved", 1100, 100, fadedColor(0, 0, 0, s), fadedColor(255, 255, 255, s));
    drawUtils.Text("loaded", 1100, 100, fadedColor(0, 0, 0, l), fadedColor(255, 255, 255, l));
}

void GameDisplayer::debugDraw() const {
    enumerate();
    getPos();
    fps();
}

void GameDisplayer::enumerate() const {
    if (!debug.enum_) return;
    const auto& ground = map.ground->hitboxes;
    for (std::size_t i = 0; i < ground.size(); ++i) {
        const Hitbox& h = ground[i];
        drawUtils.Text(double(i), h.x + camera.x, h.y + camera.y, "white", "#0f0f0f");
        if (debug.extraEnum)
            drawUtils.Text(shortestNumber(h.x) + ", " + shortestNumber(h.y), h.x + camera.x + 150, h.y + camera.y,
                           "white", "#0f0f0f");
    }
    auto label = [&](const MapLayer& layer, const Ink& fill) {
        for (std::size_t i = 0; i < layer.hitboxes.size(); ++i)
            drawUtils.Text(double(i), layer.hitboxes[i].x + camera.x, layer.hitboxes[i].y + camera.y, "white", fill);
    };
    label(*map.lava, "#500000");
    label(*map.checkpoint, "rgba(0, 255, 50, 1)");
    label(*map.teleport, "#dbb000");
}

void GameDisplayer::getPos() const {
    if (!debug.getPos) return;
    drawUtils.Text(roundHalfUp(player.x), 100, 300, "white", "black");
    drawUtils.Text(roundHalfUp(player.y), 100, 400, "white", "black");
}

void GameDisplayer::fps() const {
    if (!debug.FPS) return;
    drawUtils.Text(tickRateShown ? double(*tickRateShown) : roundHalfUp(debug.fpsCount), 30, 90, "white", "black");
}

void GameDisplayer::orbDraw() const {
    for (const auto& o : player.orb) o.Draw(layers.balls, camera.x, camera.y);
}

}  // namespace tc
