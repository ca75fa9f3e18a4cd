// Saving and restoring progress through the system clipboard: left Ctrl with C copies an
// eleven-line record, left Ctrl with V reads one back. A short "saved" or "loaded" notice
// confirms each chord.
#pragma once

#include <string_view>

#include "TickReport.h"
#include "core/Scheduler.h"
#include "storage/Record.h"

namespace tc {

class BackdropTarget;
class Host;
class KeyManager;
class Player;

class Storage {
public:
    // Reads its chords from `keys` and the clipboard through `host`; a record holds the
    // player's part and the picture's backdrop, and a load sets both back. Saves and loads
    // are told to `report`.
    Storage(KeyManager& keys, Host& host, Scheduler& scheduler, Player& player, TickReport& report);
    // The picture whose backdrop a record keeps; the root wires it once it is built.
    void showOn(BackdropTarget& backdrop) { backdrop_ = &backdrop; }

    // One world step: the chords and the fading of the notices. A save holds the rest of the
    // step back for two seconds (a timed sequence), so its fade step and its load test come
    // then.
    void update();
    // The record of the live game.
    SaveRecord setData() const;
    // Builds the record again, keeps it in Data and writes it to the clipboard; "save" is
    // logged once the write has gone through.
    void save();
    // Reads the clipboard and applies the record it holds, or refuses it whole.
    void load();
    // Applies a record's text as a load does when the clipboard's read completes; `from`
    // says where the text came from.
    void apply(std::string_view text, RecordSource from = RecordSource::Clipboard);

    KeyManager& keys;
    Host& host;
    Scheduler& scheduler;
    Player& player;
    SaveRecord Data;
    double saveAlpha = 0;
    double loadAlpha = 0;

private:
    Sequence step();

    BackdropTarget* backdrop_ = nullptr;
    TickReport& report_;
};

}  // namespace tc
