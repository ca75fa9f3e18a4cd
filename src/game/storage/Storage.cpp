/*
 * Watches for the save and load chords at each world step and moves progress between the running
 * game and the clipboard. A save gathers the player's part and the backdrop into Data and writes
 * it out as text; a load asks for the clipboard, and apply, called when that read completes,
 * parses the text and sets both parts back. The two alpha values are raised by a chord and lowered
 * by the steps that follow.
 */
#include "storage/Storage.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/Host.h"
#include "core/LogText.h"
#include "input/KeyManager.h"
#include "player/Player.h"
#include "render/BackdropTarget.h"

namespace tc {

Storage::Storage(KeyManager& k, Host& h, Scheduler& s, Player& p, TickReport& report)
    : keys(k), host(h), scheduler(s), player(p), report_(report) {}

void Storage::update() { step(); }

Sequence Storage::step() {
    if (keys.isKeyPressed("ControlLeft")) {
        if (keys.wasKeyJustPressed("KeyC")) {
            saveAlpha = 0;
            loadAlpha = 0;
            Data = setData();
            report_.noteSave();
            host.log(logExcerpt(recordText(Data)));
            save();
            saveAlpha = 2;
            // The notice's pause: the load test and the fade of this step come two seconds
            // later, with the keys of that moment.
            co_await scheduler.sleep(2000);
        }
        if (keys.wasKeyJustPressed("KeyV")) {
            saveAlpha = 0;
            loadAlpha = 0;
            load();
            loadAlpha = 2;
        }
    }
    // A chord sets 2, so at 0.05 a step the value reaches 0 after forty steps.
    saveAlpha -= 0.05;
    loadAlpha -= 0.05;
}

SaveRecord Storage::setData() const {
    SaveRecord r;
    player.saveTo(r);
    // With no backdrop wired, the colour and radius fields keep their default of 0.
    if (backdrop_) {
        const Backdrop d = backdrop_->backdropTarget();
        r.rC = d.r;
        r.gC = d.g;
        r.bC = d.b;
        r.targetMinRad = d.gradMin;
        r.targetMaxRad = d.gradMax;
    }
    return r;
}

void Storage::save() {
    Data = setData();
    host.writeClipboard(recordText(Data), [&host = host](bool ok) {
        if (ok) host.log("save");
    });
}

void Storage::load() {
    // The callback holds this object, so it has to be alive when the read completes.
    host.readClipboard([this](std::optional<std::string> text) {
        if (!text) {
            host.log("load: the clipboard could not be read");
            return;
        }
        apply(*text);
    });
}

void Storage::apply(std::string_view text, RecordSource from) {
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
    // Checked before the player or the backdrop is touched, so a refused text changes neither.
    if (!reading.record) {
        host.log("load refused: " + reading.error);
        return;
    }
    const SaveRecord& r = *reading.record;
    player.loadFrom(r);
    if (backdrop_) backdrop_->setBackdropTarget(Backdrop{r.rC, r.gC, r.bC, r.targetMinRad, r.targetMaxRad});
    report_.noteLoad(from);
}

}  // namespace tc
