#include "runmode/EventDelivery.h"

namespace tc {

void EventDelivery::deliver(const ReplayEvent& e) {
    const PointerEvent at{x_, y_, e.button};
    switch (e.kind) {
        case ReplayEvent::KeyDown: game_.keyDown(e.code); break;
        case ReplayEvent::KeyUp: game_.keyUp(e.code); break;
        case ReplayEvent::Press: game_.mouseDown(at); break;
        case ReplayEvent::Release:
            game_.mouseUp(at);
            if (e.button == 0) game_.click(at);
            break;
        case ReplayEvent::Move:
            x_ = e.x;
            y_ = e.y;
            game_.pointerMove(PointerEvent{e.x, e.y, 0});
            break;
        // The window's size, the session's lines and what the driver acts on are not the
        // game's to hear (the clock, the clipboard, Continue, speed, practice).
        case ReplayEvent::Size: break;
        default: break;
    }
}

}  // namespace tc
