// Saving and restoring progress through the system clipboard: left Ctrl with C copies an
// eleven-line record, left Ctrl with V reads one back.
#pragma once

namespace tc {

class Game;

class Storage {
public:
    explicit Storage(Game& game);

    void update();

    Game& game;
    double saveAlpha = 0;
    double loadAlpha = 0;
};

}  // namespace tc
