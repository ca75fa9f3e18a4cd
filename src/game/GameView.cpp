/*
 * Answers a driver's questions by reading the live Game through a const reference and copying what
 * is asked into small structs. Such a copy doesn't follow the game; ask again for newer values.
 * The level's tables, the scenery, the editor's boxes and the debug switches are handed out as
 * references instead, and these do follow it.
 */
#include "GameView.h"

#include "Game.h"

namespace tc {
namespace {

// The values are matched to HookView's fields by position, so a field added or moved there has to
// be added or moved here as well.
HookView hookView(const Hook& h) {
    return HookView{h.visibility, h.enabled,      h.motion,       h.fixed,  h.x1,       h.y1,
                    h.x2,         h.y2,           h.length,       h.trajectory.x, h.trajectory.y, h.maxLength};
}

}  // namespace

TitleView GameView::title() const { return TitleView{g_.menu.check, g_.menu.checkDos, g_.menu.opacity}; }

PlayerView GameView::player() const {
    const Player& p = g_.player;
    PlayerView v;
    v.x = p.x;
    v.y = p.y;
    v.velX = p.velX;
    v.velY = p.velY;
    v.avgVelY = p.avgVelY;
    v.jump = p.jump;
    v.coyoteTime = p.coyoteTime;
    v.death = p.death;
    v.hidden = p.hidden;
    v.hookHeld = p.hookHeld;
    v.hookHeldII = p.hookHeldII;
    v.respawnX = p.respawnX;
    v.respawnY = p.respawnY;
    v.anim = p.anim;
    v.orbAlpha = p.orbAlpha;
    v.change = p.change;
    v.orbs = p.orb.size();
    // Hidden orbs add nothing: of 5 orbs with 2 hidden, orbs is 5 and orbsVisible 3.
    for (const auto& o : p.orb) v.orbsVisible += o.hidden ? 0 : 1;
    v.body = body::partBox(p.part(body::kWholeBody), p.x, p.y);
    return v;
}

CameraView GameView::camera() const {
    const Camera& c = g_.camera;
    return CameraView{c.x, c.y, c.zoom, c.mouseX, c.mouseY, c.playerSetVelX, c.playerSetVelY};
}

HookView GameView::hook() const { return hookView(g_.hook); }
HookView GameView::hookII() const { return hookView(g_.hookII); }

PictureView GameView::picture() const {
    const GameDisplayer& r = g_.gameDisplayer;
    return PictureView{r.r,       r.g,       r.b,             r.targetR,       r.targetG, r.targetB,
                       r.gradMin, r.gradMax, r.gradMinTarget, r.gradMaxTarget, r.gradX,   r.gradY};
}

NoticesView GameView::notices() const { return NoticesView{g_.storage.saveAlpha, g_.storage.loadAlpha}; }

EditorView GameView::editor() const {
    return EditorView{g_.mapEdit.hitNum, g_.mapEdit.layer, g_.mapEdit.tempHitboxes};
}

const DebugSwitches& GameView::debug() const { return g_.debug; }

// The struct holds references into the map, so it copies no table and must not outlive the game.
LevelView GameView::level() const {
    const Map& m = g_.map;
    return LevelView{m.ground->hitboxes.all(),     m.lava->hitboxes.all(),    m.teleport->hitboxes.all(),
                     m.checkpoint->hitboxes.all(), m.enabler->hitboxes.all(), m.door->hitboxes.all(),
                     m.sign->signs};
}

const std::vector<Hitbox>& GameView::scenery(int n) const {
    return g_.Background.layer(n);
}

int GameView::song() const { return g_.audio.song; }
bool GameView::pointerShown() const { return g_.pointerShown(); }
Rect GameView::layerRect() const { return g_.layerRect(); }
bool GameView::keyJustPressed(KeyCode key) const { return g_.keyManager.wasKeyJustPressed(key); }

// Despite its name, setData() is a const call here and gives back the record.
SaveRecord GameView::record() const { return g_.storage.setData(); }
SaveRecord GameView::lastSaved() const { return g_.storage.Data; }

SaveRecord GameView::freshStart() const {
    // Nothing moves in the title but the backdrop's target, which play's first tick sets.
    SaveRecord r = g_.storage.setData();
    // The same grey that finishTick() sets as the target on the first tick of play; without this
    // the record would still carry the title's colours.
    r.rC = r.gC = r.bC = GameDisplayer::kPlayGrey;
    return r;
}

}  // namespace tc
