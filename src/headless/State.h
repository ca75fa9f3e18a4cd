// What a headless run reports: the game's state as one JSON object, the level's layers,
// and one trace row per tick.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace tc {

class FrameLoop;
class HeadlessHost;
class Map;
class Background;

nlohmann::json gameState(FrameLoop& loop, const HeadlessHost& host);
nlohmann::json levelDump(const Map& map, const Background& background);

std::string traceHeader();
std::string traceRow(FrameLoop& loop);

}  // namespace tc
