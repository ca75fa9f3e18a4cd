#include "storage/Storage.h"

#include "Game.h"

namespace tc {

Storage::Storage(Game& g) : game(g) {}

void Storage::update() {
    saveAlpha -= 0.05;
    loadAlpha -= 0.05;
}

}  // namespace tc
