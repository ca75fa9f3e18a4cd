// What those who drive the game may see of it, read only: the title's phase, the player, the
// camera, the hooks, the picture's colours, the debug switches, the level's tables, the save
// record of the moment. The live state comes as small values taken when asked; the level's
// tables as read-only references that hold while the map set does. Nothing here lets a
// driver change the game: it acts through the frame loop's named commands (FrameLoop.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "debug/Debug.h"
#include "input/KeyCode.h"
#include "render/PageLayers.h"
#include "storage/Record.h"
#include "world/GroundGrid.h"
#include "world/Hitbox.h"
#include "world/Signs.h"

namespace tc {

class Game;

// The title: `checkDos` once the fade has begun, `check` once it has ended and play runs.
struct TitleView {
    bool check = false;
    bool checkDos = false;
    double opacity = 1;
};

// The player's body, in the negated form the game keeps it in (fields (px, py) stand for
// world (-px, -py)).
struct PlayerView {
    double x = 0, y = 0;
    double velX = 0, velY = 0;
    double avgVelY = 0;  // the fall's speed, eased: how far the figure leans
    double jump = 0;
    double coyoteTime = 0;  // what `jump` holds while the feet are on the ground
    bool death = false;
    bool hidden = false;
    bool hookHeld = false;
    bool hookHeldII = false;
    double respawnX = 0, respawnY = 0;
    bool anim = false;
    double orbAlpha = 0;
    std::string change;  // "", "hook" or "hookII"
    std::size_t orbs = 0;
    std::size_t orbsVisible = 0;
    GridBox body;  // the whole body's box in world coordinates
};

struct CameraView {
    double x = 0, y = 0;
    double zoom = 1;
    double mouseX = 0, mouseY = 0;
    double playerSetVelX = 0, playerSetVelY = 0;
};

struct HookView {
    bool visibility = false;  // the line is out
    bool enabled = false;     // attached
    bool motion = false;
    bool fixed = false;
    double x1 = 0, y1 = 0;  // line start, layer coordinates
    double x2 = 0, y2 = 0;  // head, world coordinates
    double length = 0;
    double trajectoryX = 0, trajectoryY = 0;
    double maxLength = 0;
};

// The picture's background colour and vignette, each with the target it eases toward.
struct PictureView {
    double r = 0, g = 0, b = 0;
    double targetR = 0, targetG = 0, targetB = 0;
    double gradMin = 0, gradMax = 0;
    double gradMinTarget = 0, gradMaxTarget = 0;
    double gradX = 0, gradY = 0;
};

// The strengths of the "saved" and "loaded" notices.
struct NoticesView {
    double saveAlpha = 0;
    double loadAlpha = 0;
};

struct EditorView {
    std::size_t hitNum = 0;
    int layer = 0;
    const std::vector<Hitbox>& tempHitboxes;
};

// The map set's layers as they are now, and the signs.
struct LevelView {
    const std::vector<Hitbox>& ground;
    const std::vector<Hitbox>& lava;
    const std::vector<Hitbox>& teleport;
    const std::vector<Hitbox>& checkpoint;
    const std::vector<Hitbox>& enabler;
    const std::vector<Hitbox>& door;
    const std::vector<Sign>& signs;
};

class GameView {
public:
    explicit GameView(const Game& game) : g_(game) {}

    TitleView title() const;
    PlayerView player() const;
    CameraView camera() const;
    HookView hook() const;
    HookView hookII() const;
    PictureView picture() const;
    NoticesView notices() const;
    EditorView editor() const;
    const DebugSwitches& debug() const;

    LevelView level() const;
    // Scenery layer n: the near layer 0, or the far layers 1 to 6.
    const std::vector<Hitbox>& scenery(int n) const;

    // The playback of the song that plays now.
    int song() const;
    // Whether the arrow pointer has replaced the hidden one.
    bool pointerShown() const;
    // The on-screen rectangle of the game_screen layer, in window pixels.
    Rect layerRect() const;
    // Whether the key went down before the last roll-over of the keys and was up before the
    // one before: what the next world step will see as just pressed.
    bool keyJustPressed(KeyCode key) const;

    // The save record of the live game, as the save chord would take it now.
    SaveRecord record() const;
    // The record the last save chord took (what the clipboard was given).
    SaveRecord lastSaved() const;
    // Asked in the title: the record a fresh start holds as play begins, the player where
    // the title stands them, no hooks yet, the backdrop turning to play's grey. A kept record
    // equal to it holds nothing to continue.
    SaveRecord freshStart() const;

private:
    const Game& g_;
};

}  // namespace tc
