/*
 * Boils a game down to two 64-bit numbers, one for the rules it starts with and one for its state
 * at a moment, so that a replay can know the same game again. Small helpers feed one subsystem's
 * fields each into a shared Hash64, in a fixed order. Adding, dropping or reordering a value
 * changes what is hashed, so numbers kept from earlier runs may no longer match.
 */
#include "PlayHashes.h"

#include "Tuning.h"
#include "FrameLoop.h"
#include "Game.h"
#include "core/Hash64.h"
#include "world/Level.h"

namespace tc {
namespace {

void mapSet(Hash64& h, const Map& m) {
    hashRows(h, m.ground->hitboxes.all());
    hashRows(h, m.lava->hitboxes.all());
    hashRows(h, m.teleport->hitboxes.all());
    hashRows(h, m.checkpoint->hitboxes.all());
    hashRows(h, m.enabler->hitboxes.all());
    hashRows(h, m.door->hitboxes.all());
}

// The body's tuning, shared by the player and the enemies.
template <class Body>
void bodyTuning(Hash64& h, const Body& b) {
    // A braced list in a range loop needs one type throughout, so a field that is not a double
    // takes its own call.
    for (double v : {b.maxVelX, b.maxVelY, b.velChange, b.friction, b.hookFriction, b.airFriction, b.coyoteTime,
                     b.jumpVel, b.float_, b.gravity, b.wallJumpVelY, b.wallJumpVelX})
        h.number(v);
}

void hookTuning(Hash64& h, const Hook& k) {
    h.number(k.maxLength);
    h.number(k.speed);
    h.number(k.threshold);
}

// The tuning goes in beside the motion, so a value altered during play shows here, though
// rulesHash was taken before it.
template <class Body>
void bodyState(Hash64& h, const Body& b) {
    for (double v : {b.x, b.y, b.velX, b.velY, b.avgVelY, b.jump, b.wallJumpAmmountLeft, b.wallJumpAmmountRight})
        h.number(v);
    h.flag(b.wallJumpLeft);
    h.flag(b.wallJumpRight);
    bodyTuning(h, b);
}

void hookState(Hash64& h, const Hook& k) {
    h.flag(k.enabled);
    h.flag(k.visibility);
    h.flag(k.motion);
    h.flag(k.fixed);
    for (double v : {k.x1, k.y1, k.x2, k.y2, k.length, k.targetLength, k.trajectory.x, k.trajectory.y,
                     k.yTopCompare, k.xLeftCompare, k.yBottomCompare, k.xRightCompare})
        h.number(v);
    hookTuning(h, k);
}

void record(Hash64& h, const SaveRecord& r) {
    for (double v : {r.x, r.y, r.rC, r.gC, r.bC, r.rx, r.ry, r.targetMinRad, r.targetMaxRad}) h.number(v);
    h.flag(r.hook);
    h.flag(r.hookII);
}

void keyState(Hash64& h, const KeyManager& k) {
    for (std::size_t i = 0; i < KeyManager::kKeyCount; ++i) {
        h.flag(k.keyBuffer[i]);
        h.flag(k.keysCurrentlyPressed[i]);
        h.flag(k.keysPressedLastFrame[i]);
    }
    for (double v : {k.mousePos.x, k.mousePos.y, k.mousePos.cx, k.mousePos.cy, k.camX, k.camY, k.canvasShape.width,
                     k.canvasShape.height})
        h.number(v);
}

void cameraState(Hash64& h, const Camera& c) {
    for (double v : {c.x, c.y, c.mouseX, c.mouseY, c.velX, c.velY, c.playerSetVelX, c.playerSetVelY, c.speed, c.midX,
                     c.midY, c.omidX, c.omidY, c.zoom})
        h.number(v);
    // Presence is hashed first: no position gives just false, while a position at 0, 0 gives true,
    // 0, 0.
    h.flag(c.mousePos.has_value());
    if (c.mousePos) {
        h.number(c.mousePos->x);
        h.number(c.mousePos->y);
    }
}

void playerState(Hash64& h, const Player& p) {
    bodyState(h, p);
    h.number(p.noclipVelChange);
    h.number(p.stopFriction);
    h.number(p.respawnX);
    h.number(p.respawnY);
    h.flag(p.death);
    h.flag(p.hidden);
    h.flag(p.hookHeld);
    h.flag(p.hookHeldII);
    h.text(p.change);
    h.flag(p.anim);
    h.number(p.orbAlpha);
    h.count(std::int64_t(p.checkpointsTouching()));
    h.count(std::int64_t(p.orb.size()));
    for (const Orb& o : p.orb) {
        for (double v : {o.x, o.y, o.velX, o.velY, o.velChange, o.avgSize, o.size}) h.number(v);
        h.text(o.color);
        h.flag(o.hidden);
    }
}

void debugState(Hash64& h, const DebugSwitches& d) {
    h.number(d.fpsCount);
    // Whether the frame counter is drawn is the player's option, not play: it counts as shown
    // (as it starts), so a run verifies whichever way the option was, and every check written
    // with the counter shown reads as before.
    constexpr bool kCounterAsShown = true;
    for (bool b : {d.bean, d.noClip, d.playerHitbox, d.freeCam, d.mapBuilder, d.grappleHookTest, d.backGrid,
                   d.shortsMap, d.enum_, d.extraEnum, d.cursorCamera, d.getPos, d.lag, kCounterAsShown, d.mute})
        h.flag(b);
}

// The easing moves on in every finished tick, painted or not, and redrawFrame puts it back, so
// neither choice shows here. The ghost, hazardEdges and tickRateShown are left out because they
// only affect drawing.
void pictureState(Hash64& h, const GameDisplayer& r) {
    const GameDisplayer::Easing e = r.easing();
    for (double v : {e.r, e.g, e.b, e.rC, e.gC, e.bC, e.loops, e.gradX, e.gradY, e.gradMin, e.gradMax,
                     e.signDisplayPos, e.signTextPos, r.targetR, r.targetG, r.targetB, r.gradMinTarget,
                     r.gradMaxTarget})
        h.number(v);
    // The count keeps one line "ab" (1) apart from the lines "a" and "b" (2).
    h.count(std::int64_t(e.signText.size()));
    for (const std::string& line : e.signText) h.text(line);
}

// Hashed even while mapBuilder is off, so whatever the editor last held still counts.
void editorState(Hash64& h, const Edit& e) {
    for (double v : {e.x, e.y, e.currentX, e.currentY}) h.number(v);
    h.flag(e.anchored);
    h.flag(e.first);
    hashRows(h, e.tempHitboxes);
    h.count(std::int64_t(e.hitNum));
    h.count(e.layer);
    h.count(e.layerOffset);
    h.text(e.text);
    h.count(std::int64_t(e.total));
}

}  // namespace

// Must be taken before the first step: the positions read below are the live ones, and they stand
// for the start only until something moves. The FrameLoop constructor calls this right after
// building the game and keeps the answer.
std::uint64_t rulesHash(const Game& g) {
    Hash64 h;
    // Step logic can change while all the numbers below stay equal; only this version can then
    // tell the rules apart.
    h.count(kRulesVersion);
    h.number(FrameLoop::msPerFrame);
    kTuning.hashInto(h);
    bodyTuning(h, g.player);
    h.number(g.player.noclipVelChange);
    h.number(g.player.stopFriction);
    // Where the body and the view start.
    h.number(g.player.x);
    h.number(g.player.y);
    h.number(g.camera.x);
    h.number(g.camera.y);
    h.number(g.camera.speed);
    hookTuning(h, g.hook);
    hookTuning(h, g.hookII);
    h.count(std::int64_t(g.enemy.value.size()));
    for (const Enemy& e : g.enemy.value) bodyTuning(h, e);
    return h.value();
}

// Covers the game root alone. The clock, the waiting sequences and the next random number belong
// to the loop, and FrameLoop::stateHash adds them around this value.
std::uint64_t stateHash(const Game& g) {
    Hash64 h;
    h.number(g.menu.opacity);
    h.flag(g.menu.check);
    h.flag(g.menu.checkDos);
    debugState(h, g.debug);
    keyState(h, g.keyManager);
    cameraState(h, g.camera);
    playerState(h, g.player);
    hookState(h, g.hook);
    hookState(h, g.hookII);
    h.count(std::int64_t(g.enemy.value.size()));
    for (const Enemy& e : g.enemy.value) bodyState(h, e);
    mapSet(h, g.map);
    for (const Sign& s : g.map.sign->signs) {
        h.number(s.tipSize);
        h.flag(s.interact);
    }
    h.flag(g.map.sign->playerAtEnd());
    // Scenery enters by row count only: a layer that gains a row changes the input, one whose row
    // merely moves does not.
    for (int n = 0; n <= 6; ++n) h.count(std::int64_t(g.Background.layer(n).size()));
    h.number(g.storage.saveAlpha);
    h.number(g.storage.loadAlpha);
    record(h, g.storage.Data);
    pictureState(h, g.gameDisplayer);
    editorState(h, g.mapEdit);
    h.flag(g.pointerShown());
    return h.value();
}

}  // namespace tc
