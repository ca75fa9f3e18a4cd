// The pointer over the game's layers: hidden until something asks for the arrow, then the
// arrow for the rest of the run.
#pragma once

#include "core/Host.h"

namespace tc {

class ArrowPointer {
public:
    explicit ArrowPointer(Host& host) : host_(host) {}

    void show() {
        if (shown_) return;
        shown_ = true;
        host_.showArrowPointer();
    }
    bool shown() const { return shown_; }

private:
    Host& host_;
    bool shown_ = false;
};

}  // namespace tc
