// The player's body: position and velocity in negated form (fields (px, py) stand for world
// (-px, -py); a positive velX moves left, a positive velY up), the run / jump / wall-slide /
// wall-jump model, collision against the ground rectangles, no-clip flight, and the death,
// respawn, trigger and power-up pickup logic.
#pragma once

#include <string>
#include <vector>

#include "TickReport.h"
#include "core/Scheduler.h"
#include "player/Orb.h"
#include "render/BackdropTarget.h"
#include "storage/Record.h"
#include "world/Body.h"
#include "world/GroundGrid.h"
#include "world/Hitbox.h"

namespace tc {

class ArrowPointer;
class Camera;
class Canvas;
class Debug;
class DrawUtils;
class HookLine;
class Host;
class KeyManager;
class Map;
class MapLayer;
class Sound;

// What the body acts on besides its own fields: the hooks it cuts loose when it dies and
// whose pull slows it, and the pointer a power-up shows.
struct PlayerLinks {
    Host& host;
    Scheduler& scheduler;
    Sound& audio;
    HookLine& hook;
    HookLine& hookII;
    ArrowPointer& pointer;
    DrawUtils& drawUtils;   // the orbs draw with it
    Canvas& gameScreen;     // the body parts are drawn there
    TickReport& report;     // deaths, respawns, checkpoints, teleports and grants are told there
};

class Player {
public:
    Player(double x, double y, KeyManager& keyManager, Debug& debug, Map& map, PlayerLinks links);

    // One tick of play.
    void update();
    // The body parts over the frame, for the playerHitbox switch, where the camera shows them.
    void drawHitbox(const Camera& camera) const;
    Scheduler::Wait sleep(double ms);
    // Death: hidden and still for 500 ms, then back at the respawn point. A timed sequence.
    // `cause` is what killed the player, for the tick's report.
    Sequence die(DeathCause cause);
    // Starts a power-up pickup ("hook" or "hookII"). A timed sequence.
    Sequence check(std::string valC, Payload valS);

    // The part of the body box with the given index (0-5, or 100 for the whole body).
    const Hitbox& part(int index) const;

    // The picture whose backdrop a power-up changes; the root wires it once it is built.
    void showOn(BackdropTarget& backdrop) { backdrop_ = &backdrop; }

    // A hook's pull, added to the velocity.
    void pull(double dx, double dy) {
        velX += dx;
        velY += dy;
    }
    // A hook's swing sets the velocity outright.
    void setVelocity(double vx, double vy) {
        velX = vx;
        velY = vy;
    }
    // The player's part of a saved record: position, tools and respawn point.
    void saveTo(SaveRecord& record) const;
    // Takes that part back from a loaded record, positions on whole units.
    void loadFrom(const SaveRecord& record);
    // The map set has been swapped: the checkpoints the body touched were the old set's.
    void forgetCheckpoints() { touching_ = 0; }
    // The checkpoints the last trigger tests found the body touching, one bit per index.
    std::uint64_t checkpointsTouching() const { return touching_; }

    double x, y;
    double velX = 0;
    double maxVelX = 100;
    double velY = 0;
    double maxVelY = 50;
    double avgVelY = 0;
    double noclipVelChange = 10;
    double velChange = 4;
    double friction = 0.8;
    double stopFriction = 0.5;
    double airFriction = 0.85;
    double hookFriction = 0.95;
    double jump = 0;
    double coyoteTime = 5;
    double jumpVel = 30;
    double float_ = 0.35;  // "float": lift added twice per tick while a jump key is held
    double gravity = 1.5;
    bool wallJumpLeft = false;
    bool wallJumpRight = false;
    double wallJumpAmmountLeft = 0;
    double wallJumpAmmountRight = 0;
    double wallJumpVelY = 40;
    double wallJumpVelX = 60;
    double respawnX, respawnY;
    Debug& debug;
    KeyManager& keyManager;
    Map& map;
    bool death = false;
    bool hidden = false;
    std::vector<Hitbox> playerHitbox;  // parts 0-5, then the whole body at index 6
    bool hookHeld = false;
    bool hookHeldII = false;
    std::string change;  // "", "hook" or "hookII"
    std::vector<Orb> orb;
    bool anim = false;
    double orbAlpha = 1;

private:
    void updateVelocity();
    void move();
    // The collision passes against the ground, in their order, then the triggers.
    void colide();
    template <class Visit>
    void groundPass(Visit&& visit);
    // Out of a rectangle the body is inside; true when it was, and nothing else acts.
    bool getUnstuck();
    void wallPasses();
    void floorAndCeilingPasses();
    void ledgePasses();
    bool collisionCheck(int part, std::size_t i, const MapLayer& type) const;
    // The whole-body box where the body stands now, in layer coordinates.
    GridBox bodyBox() const;
    void updateVelocityNoclip();
    void moveNoclip();
    void triggers();
    void pickupProgress();
    // A pickup's end: the tool is held and the picture eases toward the tool's backdrop.
    void grant(bool& held, const std::optional<Backdrop>& look, PowerUp which);
    void spawnRing();

    PlayerLinks links_;
    BackdropTarget* backdrop_ = nullptr;
    // The checkpoints the last trigger tests found the body touching, one bit per index: a
    // checkpoint touched now and not then is taken.
    std::uint64_t touching_ = 0;
};

}  // namespace tc
