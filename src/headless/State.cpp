/*
 * Reports the running game without changing it. gameState joins what the loop's view shows with
 * what the host gathered (sounds, playbacks, clipboard) into one JSON object, and levelDump lists
 * the level's boxes and signs. Both put boxes through rows, so a box has the same form in either.
 * traceHeader and traceRow make comma-separated text instead, and their columns must stay in step.
 */
#include "headless/State.h"

#include "FrameLoop.h"
#include "core/NumberText.h"
#include "headless/HeadlessHost.h"

namespace tc {
namespace {

using nlohmann::json;

// Keeps the payload's own type in the JSON: a truth value becomes true or false, a text a string,
// and a number leaves the switch for the last return. Text "1" and number 1 therefore stay
// distinct in the output.
json payload(const Payload& p) {
    switch (p.kind()) {
        case Payload::Kind::Truth: return json(p.truth());
        case Payload::Kind::Text: return json(p.text());
        case Payload::Kind::Number: break;
    }
    return json(p.number());
}

// Each box becomes an array of nine values without names, so a reader knows them by position: x,
// y, width and height at 0 to 3, hidden at 4, the four payloads at 5 to 8. Changing the order
// changes the meaning for every reader of the output.
json rows(const std::vector<Hitbox>& hs) {
    // Starts as an array because a default json is null: with no boxes the result is [] and not
    // null.
    json out = json::array();
    for (const auto& h : hs)
        out.push_back(json::array({h.x, h.y, h.width, h.height, h.hidden, payload(h.extraInfoI),
                                   payload(h.extraInfoII), payload(h.extraInfoIII), payload(h.extraInfoIIII)}));
    return out;
}

// The braces hold pairs that each begin with a string, which the JSON library builds into an
// object. Both hooks go through here, so their sections have the same keys.
json hookState(const HookView& h) {
    return {{"visibility", h.visibility}, {"enabled", h.enabled}, {"motion", h.motion},   {"fixed", h.fixed},
            {"x1", h.x1},                 {"y1", h.y1},           {"x2", h.x2},           {"y2", h.y2},
            {"length", h.length},         {"trajectoryX", h.trajectoryX}, {"trajectoryY", h.trajectoryY}};
}

}  // namespace

// The host should be the one the loop plays with, since the song is found by looking up the game's
// handle among the host's playbacks. The key names are what readers of the output look for, so
// renaming a field in the code need not rename its key.
json gameState(const FrameLoop& loop, const HeadlessHost& host) {
    const GameView g = loop.view();
    const DebugSwitches& d = g.debug();
    const PlayerView p = g.player();
    const CameraView c = g.camera();
    const PictureView r = g.picture();
    const TitleView menu = g.title();
    json s;
    s["tick"] = loop.acceptedTicks;
    s["menu"] = {{"check", menu.check}, {"checkDos", menu.checkDos}, {"opacity", menu.opacity}};
    // The keys repeat the switch names except "enum": that word is reserved in C++, so the field
    // carries an underscore and the key does not.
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
    // An empty change is written as null, so a reader tests for null and not for an empty string.
    // Both arms of that choice are made json because the conditional operator needs one common
    // type.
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
                   {"orbs", p.orbs},
                   {"orbsVisible", p.orbsVisible}};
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
    s["hook"] = hookState(g.hook());
    s["hookII"] = hookState(g.hookII());
    s["cursor"] = g.pointerShown() ? "arrow" : "hidden";
    // Lists every sound the host holds at this moment, in the host's order, each with its tick;
    // with none it stays an empty array.
    json sounds = json::array();
    for (const auto& q : host.sounds) sounds.push_back({{"tick", q.tick}, {"path", q.path}, {"volume", q.volume}});
    s["sounds"] = sounds;
    json signs = json::array();
    // Only the changing side of a sign goes here; its place and text are in levelDump. Both walk
    // the same list in order, so the index matches a sign in one to the sign in the other.
    for (const auto& sg : g.level().signs) signs.push_back({{"tipSize", sg.tipSize}, {"interact", sg.interact}});
    s["signs"] = signs;
    // Both entries start as null and stay so when the host has no playback for the game's song.
    json audio = {{"song", nullptr}, {"songVolume", nullptr}};
    auto song = host.playbacks.find(g.song());
    if (song != host.playbacks.end()) {
        // The path is given only when it contains "/music/" with both slashes:
        // "assets/music/a.ogg" counts, "music/a.ogg" does not. The volume is given for either, so
        // a volume beside a null song means a playback from some other place.
        if (song->second.path.find("/music/") != std::string::npos) audio["song"] = song->second.path;
        audio["songVolume"] = song->second.volume;
    }
    s["audio"] = audio;
    const NoticesView notices = g.notices();
    s["storage"] = {{"saveAlpha", notices.saveAlpha}, {"loadAlpha", notices.loadAlpha}};
    const EditorView editor = g.editor();
    s["editor"] = {{"hitNum", editor.hitNum}, {"layer", editor.layer}, {"tempHitboxes", rows(editor.tempHitboxes)}};
    s["clipboard"] = host.clipboard;
    return s;
}

// Reads the level through the view at the time of the call, so boxes changed during play show as
// changed.
json levelDump(const GameView& game) {
    const LevelView map = game.level();
    json out;
    out["ground"] = rows(map.ground);
    out["lava"] = rows(map.lava);
    out["checkpoint"] = rows(map.checkpoint);
    out["teleport"] = rows(map.teleport);
    out["enabler"] = rows(map.enabler);
    out["door"] = rows(map.door);
    // Scenery layers are numbered 0 to 6, giving the keys "layer0" to "layer6".
    for (int n = 0; n <= 6; ++n) out["layer" + std::to_string(n)] = rows(game.scenery(n));
    json signs = json::array();
    for (const auto& s : map.signs) {
        // Takes at most the first six lines of a sign: 4 lines give 4, 8 give 6. The type is
        // spelled out for min because 6 is an int and size() is not, and the two would not deduce
        // to one type.
        std::vector<std::string> lines(s.text.begin(), s.text.begin() + std::min<std::size_t>(6, s.text.size()));
        signs.push_back({{"x", s.x}, {"y", s.y}, {"width", s.width}, {"height", s.height}, {"text", lines}});
    }
    out["signs"] = signs;
    return out;
}

// Nine column names without a line end, in the order traceRow writes its values.
std::string traceHeader() { return "tick,x,y,velX,velY,jump,death,camX,camY"; }

// One row for the loop's present state, without a line end. Call it after the tick it should
// describe, as the first column is the count of ticks accepted so far. Death is written as a word,
// the other columns as numbers.
std::string traceRow(const FrameLoop& loop) {
    const GameView g = loop.view();
    const PlayerView p = g.player();
    const CameraView c = g.camera();
    return std::to_string(loop.acceptedTicks) + "," + shortestNumber(p.x) + "," + shortestNumber(p.y) + "," +
           shortestNumber(p.velX) + "," + shortestNumber(p.velY) + "," + shortestNumber(p.jump) + "," +
           (p.death ? "true" : "false") + "," + shortestNumber(c.x) + "," + shortestNumber(c.y);
}

}  // namespace tc
