/*
 * Loads each layer's rows from its level table at construction, and gives lava its colour row by
 * row. Assigning a table to hitboxes counts as a change there, so the grid is rebuilt before its
 * next use.
 */
#include "world/MapLayers.h"

#include "render/Canvas.h"
#include "world/LevelTables.h"

namespace tc {

MainGround::MainGround() { hitboxes = tables::mainGround(); }
MainLava::MainLava() { hitboxes = tables::mainLava(); }
MainCheckpoint::MainCheckpoint() { hitboxes = tables::mainCheckpoint(); }
MainTeleport::MainTeleport() { hitboxes = tables::mainTeleport(); }
MainEnabler::MainEnabler() { hitboxes = tables::mainEnabler(); }
MainDoor::MainDoor() { hitboxes = tables::mainDoor(); }
ShortsGround::ShortsGround() { hitboxes = tables::shortsGround(); }
ShortsLava::ShortsLava() { hitboxes = tables::shortsLava(); }
ShortsCheckpoint::ShortsCheckpoint() { hitboxes = tables::shortsCheckpoint(); }
ShortsTeleport::ShortsTeleport() { hitboxes = tables::shortsTeleport(); }

void MainLava::drawLayer(Canvas& layer, double cameraX, double cameraY) const {
    // Both colours are parsed once, ahead of the walk over the rows. The lambda returns references
    // to them, so they must outlive the drawRows call.
    const std::optional<Color> holds = parseColor("#300000"), burns = parseColor("#700000");
    drawRows(layer, cameraX, cameraY,
             [&](const Hitbox& h) -> const std::optional<Color>& { return h.extraInfoI.isSet() ? holds : burns; });
}

}  // namespace tc
