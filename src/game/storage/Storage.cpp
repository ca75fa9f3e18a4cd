#include "storage/Storage.h"

#include <cmath>
#include <optional>
#include <string>

#include "Game.h"

namespace tc {

Storage::Storage(Game& g) : game(g) {}

void Storage::update() { step(); }

Sequence Storage::step() {
    KeyManager& keys = game.keyManager;
    if (keys.isKeyPressed("ControlLeft")) {
        if (keys.wasKeyJustPressed("KeyC")) {
            saveAlpha = 0;
            loadAlpha = 0;
            Data = setData();
            game.host.log(logExcerpt(recordText(Data)));
            save();
            saveAlpha = 2;
            // The notice's pause: the load test and the fade of this step come two seconds
            // later, with the keys of that moment.
            co_await game.sleep(2000);
        }
        if (keys.wasKeyJustPressed("KeyV")) {
            saveAlpha = 0;
            loadAlpha = 0;
            load();
            loadAlpha = 2;
        }
    }
    saveAlpha -= 0.05;
    loadAlpha -= 0.05;
}

SaveRecord Storage::setData() const {
    const Player& p = game.player;
    const GameDisplayer& d = game.gameDisplayer;
    SaveRecord r;
    r.x = p.x;
    r.y = p.y;
    r.hook = p.hookHeld;
    r.hookII = p.hookHeldII;
    r.rC = d.targetR;
    r.gC = d.targetG;
    r.bC = d.targetB;
    r.rx = p.respawnX;
    r.ry = p.respawnY;
    r.targetMinRad = d.gradMinTarget;
    r.targetMaxRad = d.gradMaxTarget;
    return r;
}

void Storage::save() {
    Data = setData();
    Host& host = game.host;
    host.writeClipboard(recordText(Data), [&host](bool ok) {
        if (ok) host.log("save");
    });
}

void Storage::load() {
    game.host.readClipboard([this](std::optional<std::string> text) {
        if (!text) {
            game.host.log("load: the clipboard could not be read");
            return;
        }
        apply(*text);
    });
}

void Storage::apply(std::string_view text) {
    Host& host = game.host;
    host.log(logExcerpt(text));
    std::string shown = "[";
    for (auto line : recordLines(text)) {
        if (shown.size() > 1) shown += ", ";
        shown += "\"" + logExcerpt(line, 40) + "\"";
    }
    shown += "]";
    if (shown.size() > 600) shown = shown.substr(0, 600) + "...";
    host.log(shown);

    const RecordReading reading = readRecord(text);
    if (!reading.record) {
        host.log("load refused: " + reading.error);
        return;
    }
    const SaveRecord& r = *reading.record;
    Player& p = game.player;
    GameDisplayer& d = game.gameDisplayer;
    p.x = std::floor(r.x);
    p.y = std::floor(r.y);
    p.hookHeld = r.hook;
    p.hookHeldII = r.hookII;
    d.targetR = r.rC;
    d.targetG = r.gC;
    d.targetB = r.bC;
    p.respawnX = std::floor(r.rx);
    p.respawnY = std::floor(r.ry);
    d.gradMinTarget = r.targetMinRad;
    d.gradMaxTarget = r.targetMaxRad;
}

}  // namespace tc
