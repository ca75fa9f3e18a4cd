// What a headless run reports: the game's state as one JSON object, the level's layers,
// and one trace row per tick.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tc {

class FrameLoop;
class GameView;
class HeadlessHost;

nlohmann::json gameState(const FrameLoop& loop, const HeadlessHost& host);
// The map set's layers as they are now, the scenery and the signs.
nlohmann::json levelDump(const GameView& game);

std::string traceHeader();
std::string traceRow(const FrameLoop& loop);

}  // namespace tc
