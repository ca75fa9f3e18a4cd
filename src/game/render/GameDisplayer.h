// Draws the whole picture once per accepted tick: refits the four layers to the window,
// fades the background colour, draws the scenery, the world's layers, the bodies and hook
// lines, the notices and debug overlays, the key hints, the orbs, the vignette around the
// player and the sign panel.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "render/BackdropTarget.h"
#include "render/GhostPose.h"
#include "render/DrawUtils.h"

namespace tc {

class Background;
class Camera;
class Debug;
class Hook;
class HookII;
class Host;
class Keys;
class Map;
class Menu;
class Player;
class Spawn;
class Storage;

// What the picture shows besides the world and the player: the key hints, the title's
// state, the enemies, the hook lines and the save notices.
struct ShownParts {
    Keys& keys;
    const Menu& menu;
    const Spawn& enemy;
    const Hook& hook;
    const HookII& hookII;
    const Storage& storage;
};

class GameDisplayer : public BackdropTarget {
public:
    // The grey the background turns toward as play begins.
    static constexpr double kPlayGrey = 167;

    GameDisplayer(PageLayers layers, Host& host, Map& map, Camera& camera, Player& player, Debug& debug,
                  Background& background, ShownParts shown);

    Backdrop backdropTarget() const override {
        return Backdrop{targetR, targetG, targetB, gradMinTarget, gradMaxTarget};
    }
    void setBackdropTarget(const Backdrop& t) override {
        targetR = t.r;
        targetG = t.g;
        targetB = t.b;
        gradMinTarget = t.gradMin;
        gradMaxTarget = t.gradMax;
    }

    void drawGameFrame();

    // What drawing a frame moves on by one step: the background's fade, the vignette's
    // easing and the sign panel's slide. Kept and put back around a frame drawn again while
    // the game stands still, so that drawing changes nothing the next tick sees.
    struct Easing {
        double r, g, b, rC, gC, bC, loops, gradX, gradY, gradMin, gradMax, signDisplayPos, signTextPos;
        std::vector<std::string> signText;
    };
    Easing easing() const;
    void setEasing(const Easing& e);
    void resizeCanvasForWindowSize(Canvas& layer);
    // The layers' size in pixels for the window as it is now, and the scale that fits the
    // design surface to it before the zoom.
    struct Fit {
        double width, height, scale;
    };
    Fit fitToWindow() const;
    void bgFade(double tR, double tG, double tB);
    void PostGrad();
    // The sign panel: it slides one step toward where it goes (up for the open sign's lines,
    // down when none is open), then is drawn.
    void signDraw();
    void signSlide();
    // The panel drawn where it stands.
    void signPanel();
    void drawTheBeanPeople();
    // The ghost figure: the bean's shape with no outline and no shadow, in three pieces that
    // meet without overlapping, so its translucent colour is even all over.
    void drawGhost();
    // The luminance the backdrop shows at a point of the layer (at a point of the world), the
    // vignette's shade included: which of its two shades the ghost takes there.
    double backdropLuminanceAt(double x, double y, double worldX, double worldY) const;
    void drawHeld();
    void drawText();
    void debugDraw();
    void enumerate();  // "enum": the rectangle index labels
    void getPos();
    void fps();
    void orbDraw();

    PageLayers layers;
    Host& host;
    Map& map;
    Camera& camera;
    Player& player;
    Debug& debug;
    Background& background;
    DrawUtils drawUtils;
    static constexpr const char* grid = "/assets/images/grid.png";
    double originalWidth, originalHeight;
    double r = 167, g = 199, b = 216;
    double targetR = 167, targetG = 199, targetB = 216;
    double rC = 0, gC = 0, bC = 0;
    double loops = 0;
    double gradX = -350, gradY = 0;
    double gradMin = 2000, gradMax = 2000;
    double gradMinTarget = 50, gradMaxTarget = 1000;
    double signDisplayPos = 800;
    double signTextPos = 800;
    // The six lines on the panel and, as element 6, the index of the sign they belong to
    // (also written into that sign's own list). Until a sign opens: six empty lines and 100,
    // which matches no sign.
    std::vector<std::string> signText{"", "", "", "", "", "", "100"};
    // The ghost drawn in this frame, if any (FrameLoop::showGhost).
    std::optional<GhostPose> ghost;

private:
    std::size_t shownSign() const;

    ShownParts shown_;
};

}  // namespace tc
