// The picture of the game, in two halves. The frame's step (easeFrame), once per accepted
// tick where the frame loop paints, moves on what the picture eases: the layers' fit to the
// window, the background colour's fade, the vignette around the player and the sign panel's
// slide. The painter (drawGameFrame and the parts it calls) reads the game and writes only
// pixels: the four layers fitted, the background and scenery, the world's layers, the bodies
// and hook lines, the notices and debug overlays, the key hints, the orbs, the vignette and
// the sign panel. A tick may take the step without painting, and the game goes on the same.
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
class SignMaker;
class Spawn;
class Storage;

// What the picture shows besides the world and the player: the key hints, the title's
// state, the enemies, the hook lines and the save notices.
struct ShownParts {
    const Keys& keys;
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

    // The step writes `fit` (the layers' fit the pointer is read through); the painter reads
    // the rest.
    GameDisplayer(PageLayers layers, Host& host, LayerFit& fit, const Map& map, const Camera& camera,
                  const Player& player, const Debug& debug, const Background& background, ShownParts shown);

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

    // --- The frame's step ----------------------------------------------------------------

    // Everything the picture eases, one step on, in the order the frame has always taken
    // them: the layers fitted to the window, the background's fade, the vignette, the sign
    // panel's slide (which writes the shown sign's index into that sign of `signs`).
    void easeFrame(SignMaker& signs);
    // The layers' fit to the window as it is now, at the camera's zoom.
    void fitLayers();
    // The fade's step toward the target colour: the largest channel difference moves one
    // unit per frame, the others in proportion.
    void bgFade(double tR, double tG, double tB);
    // The vignette's centre and radii eased toward the player and their targets (in play);
    // a frame whose vignette cannot be drawn has none, and an eased value no longer finite
    // starts again from where it is heading.
    void easeVignette();
    // The sign panel slides one step toward where it goes: up for the open sign's lines,
    // down when none is open.
    void signSlide(SignMaker& signs);

    // What the step moves on. Kept and put back around a frame drawn again while the game
    // stands still, so that the redraw changes nothing the next tick sees.
    struct Easing {
        double r, g, b, rC, gC, bC, loops, gradX, gradY, gradMin, gradMax, signDisplayPos, signTextPos;
        std::vector<std::string> signText;
        // The vignette as the frame before left it (the ghost's shade is read against it, as
        // the ghost is painted under this frame's vignette), and whether this frame has one.
        double shadeGradX, shadeGradY, shadeGradMin, shadeGradMax;
        bool vignette;
    };
    Easing easing() const;
    void setEasing(const Easing& e);

    // --- The painter: reads the game, writes only pixels -------------------------------

    void drawGameFrame() const;
    // Sizes `layer` to the window as it is now, which clears it, at the camera's zoom.
    void resizeCanvasForWindowSize(Canvas& layer) const;
    void PostGrad() const;
    // The sign panel drawn where it stands.
    void signPanel() const;
    // The bright band inside every visible lava row's edge, one band's width in from it: dark
    // lava, then the band, then dark lava again, so the band reads against rock and the dark
    // rim against the light sky.
    void drawHazardEdges(Canvas& screen) const;
    void drawTheBeanPeople() const;
    // The ghost figure: the bean's shape with no outline and no shadow, in three pieces that
    // meet without overlapping, so its translucent colour is even all over.
    void drawGhost() const;
    // The luminance the backdrop shows at a point of the layer (at a point of the world), the
    // vignette's shade included: which of its two shades the ghost takes there.
    double backdropLuminanceAt(double x, double y, double worldX, double worldY) const;
    void drawHeld() const;
    void drawText() const;
    void debugDraw() const;
    void enumerate() const;  // "enum": the rectangle index labels
    void getPos() const;
    void fps() const;
    void orbDraw() const;

    PageLayers layers;
    Host& host;
    LayerFit& fit;
    const Map& map;
    const Camera& camera;
    const Player& player;
    const Debug& debug;
    const Background& background;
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
    // See Easing: the vignette the ghost's shade is read against, and this frame's vignette.
    double shadeGradX = -350, shadeGradY = 0, shadeGradMin = 2000, shadeGradMax = 2000;
    bool vignette = false;
    // The ghost drawn in this frame, if any (FrameLoop::showGhost).
    std::optional<GhostPose> ghost;
    // The frame counter's count as its driver keeps it (FrameLoop::showTickRate), if any.
    std::optional<int> tickRateShown;
    // Lava drawn with its bright edge band (FrameLoop::showHazardEdges).
    bool hazardEdges = false;

private:
    std::size_t shownSign() const;

    ShownParts shown_;
};

}  // namespace tc
