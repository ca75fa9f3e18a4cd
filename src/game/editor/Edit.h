// The in-game map editor: draw rectangles with the mouse, commit them, and write them to
// the clipboard as ready-made table lines while adding them to the live layer: the ground
// of the map set (layer 0) or one of the six far scenery layers (1-6).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Scheduler.h"
#include "input/KeyManager.h"
#include "render/DesignSize.h"
#include "world/Hitbox.h"

namespace tc {

class Background;
class Camera;
class DrawUtils;
class Host;
class Map;
class WindowEvents;
struct PointerEvent;

// What the editor works on: the clipboard and the log, the clicks and pointer moves it
// listens for, the layer it draws on, and the live layers it adds rectangles to.
struct EditLinks {
    Host& host;
    WindowEvents& events;
    Canvas& gameScreen;
    const LayerFit& fit;  // where the layer is in the window, for the pointer
    Map& map;
    Background& background;
};

class Edit {
public:
    Edit(Camera& camera, KeyManager& keyMan, DrawUtils& drawUtils, EditLinks links);

    // One world step while the editor is on. An output pass holds the rest of the step back
    // until the clipboard has taken every line.
    void update();
    // The rectangles (committed and being drawn) in black, and the selected layer's number.
    void drawHitbox() const;
    void layerOffsetSet() { layerOffset = layer + 1; }
    // Appends a copy of committed rectangle Q to the selected layer's live list.
    void addToMap(std::size_t Q);
    // Turns a rectangle drawn up or left into one with positive width and height.
    void fix(std::size_t hitnum);
    // "all": forget every committed rectangle; "last": the `num` newest committed ones.
    void delete_(std::string_view peram, int num = 1);

    // The table line of a rectangle for a layer: rounded numbers, halves upwards. `index` is
    // the scenery layer's row number (unused for the ground, whose lines append at the end).
    static std::string tableLine(const Hitbox& h, int layer, std::size_t index);
    // The pointer at a window position, in the selected layer's coordinates.
    struct Point {
        double x, y;
    };
    Point mapped(const PointerEvent& e);

    Camera& camera;
    KeyManager& keyMan;
    DrawUtils& drawUtils;
    // The anchor corner, from the last click; until the first click there is none and no
    // rectangle is being drawn.
    double x = 0, y = 0;
    bool anchored = false;
    double currentX = 0, currentY = 0;
    std::optional<Rect> rect;
    KeyManager::Shape canvasShape{kDesignWidth, kDesignHeight};
    // Entries 0 to hitNum - 1 are committed; entry hitNum, when present, is being drawn.
    std::vector<Hitbox> tempHitboxes;
    std::size_t hitNum = 0;
    int layer = 0;
    int layerOffset = 1;
    bool first = true;
    std::string text;
    std::size_t total = 0;

private:
    // The chords and the rectangle being drawn, in this order; an output pass holds the rest
    // back until it is done.
    Sequence step();
    void commitChord();
    void layerAndUndoChords();
    // The rectangle being drawn follows the pointer from the anchor.
    void followPointer();
    bool drawing() const { return tempHitboxes.size() > hitNum; }
    std::vector<Hitbox>& target();

    EditLinks links_;
};

}  // namespace tc
