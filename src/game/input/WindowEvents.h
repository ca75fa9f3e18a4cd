// The window-wide input handlers. Subsystems register theirs when they are built; the host
// delivers every event to them in the order they were registered, between ticks.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

namespace tc {

struct PointerEvent {
    double x = 0;    // window position, logical pixels
    double y = 0;
    int button = 0;  // 0 primary, 1 middle, 2 secondary
};

class WindowEvents {
public:
    using KeyHandler = std::function<void(std::string_view code)>;
    using PointerHandler = std::function<void(const PointerEvent&)>;

    void onKeyDown(KeyHandler h) { keyDown_.push_back(std::move(h)); }
    void onKeyUp(KeyHandler h) { keyUp_.push_back(std::move(h)); }
    void onMouseDown(PointerHandler h) { mouseDown_.push_back(std::move(h)); }
    void onMouseUp(PointerHandler h) { mouseUp_.push_back(std::move(h)); }
    void onPointerMove(PointerHandler h) { pointerMove_.push_back(std::move(h)); }
    // A click: the primary button going up after going down, as the host reports it.
    void onClick(PointerHandler h) { click_.push_back(std::move(h)); }

    void keyDown(std::string_view code) const { for (auto& h : keyDown_) h(code); }
    void keyUp(std::string_view code) const { for (auto& h : keyUp_) h(code); }
    void mouseDown(const PointerEvent& e) const { for (auto& h : mouseDown_) h(e); }
    void mouseUp(const PointerEvent& e) const { for (auto& h : mouseUp_) h(e); }
    void pointerMove(const PointerEvent& e) const { for (auto& h : pointerMove_) h(e); }
    void click(const PointerEvent& e) const { for (auto& h : click_) h(e); }

private:
    std::vector<KeyHandler> keyDown_, keyUp_;
    std::vector<PointerHandler> mouseDown_, mouseUp_, pointerMove_, click_;
};

}  // namespace tc
