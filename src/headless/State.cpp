#include "headless/State.h"

#include "FrameLoop.h"
#include "Game.h"
#include "core/NumberText.h"
#include "headless/HeadlessHost.h"

namespace tc {
namespace {

using nlohmann::json;

json payload(const Payload& p) {
    switch (p.kind()) {
        case Payload::Kind::Truth: return json(p.truth());
        case Payload::Kind::Text: return json(p.text());
        case Payload::Kind::Number: break;
    }
    return json(p.number());
}

json rows(const std::vector<Hitbox>& hs) {
    json out = json::array();
    for (const auto& h : hs)
        out.push_back(json::array({h.x, h.y, h.width, h.height, h.hidden, payload(h.extraInfoI),
                                   payload(h.extraInfoII), payload(h.extraInfoIII), payload(h.extraInfoIIII)}));
    return out;
}

json hookState(const Hook& h) {
    return {{"visibility", h.visibility}, {"enabled", h.enabled}, {"motion", h.motion},   {"fixed", h.fixed},
            {"x1", h.x1},                 {"y1", h.y1},           {"x2", h.x2},           {"y2", h.y2},
            {"length", h.length},         {"trajectoryX", h.trajectory.x}, {"trajectoryY", h.trajectory.y}};
}

}  // namespace

json gameState(FrameLoop& loop, const HeadlessHost& host) {
    Game& g = loop.game();
    const Debug& d = g.debug;
    const Player& p = g.player;
    const Camera& c = g.camera;
    const GameDisplayer& r = g.gameDisplayer;
    json s;
    s["tick"] = loop.acceptedTicks;
    s["menu"] = {{"check", g.menu.check}, {"checkDos", g.menu.checkDos}, {"opacity", g.menu.opacity}};
    s["debug"] = {{"bean", d.bean},
                  {"noClip", d.noClip},
                  {"playerHitbox", d.playerHitbox},
                  {"freeCam", d.freeCam},
                  {"mapBuilder", d.mapBuilder},
                  {"grappleHookTest", d.grappleHookTest},
                  {"backGrid", d.backGrid},
                  {"shortsMap", d.shortsMap},
                  {"enum", d.enum_},
                  {"extraEnum", d.extraEnum},
                  {"cursorCamera", d.cursorCamera},
                  {"getPos", d.getPos},
                  {"lag", d.lag},
                  {"FPS", d.FPS},
                  {"mute", d.mute},
                  {"fpsCount", d.fpsCount}};
    std::size_t visibleOrbs = 0;
    for (const auto& o : p.orb) visibleOrbs += o.hidden ? 0 : 1;
    s["player"] = {{"x", p.x},
                   {"y", p.y},
                   {"velX", p.velX},
                   {"velY", p.velY},
                   {"jump", p.jump},
                   {"death", p.death},
                   {"hidden", p.hidden},
                   {"hookHeld", p.hookHeld},
                   {"hookHeldII", p.hookHeldII},
                   {"respawnX", p.respawnX},
                   {"respawnY", p.respawnY},
                   {"anim", p.anim},
                   {"orbAlpha", p.orbAlpha},
                   {"change", p.change.empty() ? json(nullptr) : json(p.change)},
                   {"orbs", p.orb.size()},
                   {"orbsVisible", visibleOrbs}};
    s["camera"] = {{"x", c.x},
                   {"y", c.y},
                   {"zoom", c.zoom},
                   {"mouseX", c.mouseX},
                   {"mouseY", c.mouseY},
                   {"playerSetVelX", c.playerSetVelX},
                   {"playerSetVelY", c.playerSetVelY}};
    s["renderer"] = {{"r", r.r},
                     {"g", r.g},
                     {"b", r.b},
                     {"targetR", r.targetR},
                     {"targetG", r.targetG},
                     {"targetB", r.targetB},
                     {"gradMin", r.gradMin},
                     {"gradMax", r.gradMax},
                     {"gradMinTarget", r.gradMinTarget},
                     {"gradMaxTarget", r.gradMaxTarget},
                     {"gradX", r.gradX},
                     {"gradY", r.gradY}};
    s["hook"] = hookState(g.hook);
    s["hookII"] = hookState(g.hookII);
    s["cursor"] = g.pointerShown() ? "arrow" : "hidden";
    json sounds = json::array();
    for (const auto& q : host.sounds) sounds.push_back({{"tick", q.tick}, {"path", q.path}, {"volume", q.volume}});
    s["sounds"] = sounds;
    json signs = json::array();
    for (const auto& sg : g.map.sign->signs) signs.push_back({{"tipSize", sg.tipSize}, {"interact", sg.interact}});
    s["signs"] = signs;
    json audio = {{"song", nullptr}, {"songVolume", nullptr}};
    auto song = host.playbacks.find(g.audio.song);
    if (song != host.playbacks.end()) {
        if (song->second.path.find("/music/") != std::string::npos) audio["song"] = song->second.path;
        audio["songVolume"] = song->second.volume;
    }
    s["audio"] = audio;
    s["storage"] = {{"saveAlpha", g.storage.saveAlpha}, {"loadAlpha", g.storage.loadAlpha}};
    s["editor"] = {{"hitNum", g.mapEdit.hitNum}, {"layer", g.mapEdit.layer}, {"tempHitboxes", rows(g.mapEdit.tempHitboxes)}};
    s["clipboard"] = host.clipboard;
    return s;
}

json levelDump(const Map& map, const Background& bg) {
    json out;
    out["ground"] = rows(map.ground->hitboxes);
    out["lava"] = rows(map.lava->hitboxes);
    out["checkpoint"] = rows(map.checkpoint->hitboxes);
    out["teleport"] = rows(map.teleport->hitboxes);
    out["enabler"] = rows(map.enabler->hitboxes);
    out["door"] = rows(map.door->hitboxes);
    out["layer0"] = rows(bg.layer0);
    out["layer1"] = rows(bg.layer1);
    out["layer2"] = rows(bg.layer2);
    out["layer3"] = rows(bg.layer3);
    out["layer4"] = rows(bg.layer4);
    out["layer5"] = rows(bg.layer5);
    out["layer6"] = rows(bg.layer6);
    json signs = json::array();
    for (const auto& s : map.sign->signs) {
        std::vector<std::string> lines(s.text.begin(), s.text.begin() + std::min<std::size_t>(6, s.text.size()));
        signs.push_back({{"x", s.x}, {"y", s.y}, {"width", s.width}, {"height", s.height}, {"text", lines}});
    }
    out["signs"] = signs;
    return out;
}

std::string traceHeader() { return "tick,x,y,velX,velY,jump,death,camX,camY"; }

std::string traceRow(FrameLoop& loop) {
    Game& g = loop.game();
    const Player& p = g.player;
    return std::to_string(loop.acceptedTicks) + "," + shortestNumber(p.x) + "," + shortestNumber(p.y) + "," +
           shortestNumber(p.velX) + "," + shortestNumber(p.velY) + "," + shortestNumber(p.jump) + "," +
           (p.death ? "true" : "false") + "," + shortestNumber(g.camera.x) + "," + shortestNumber(g.camera.y);
}

}  // namespace tc
