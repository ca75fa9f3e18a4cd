// A grappling hook as the body and the other hook see it: whether its line is out, whether
// it holds on, and the call that cuts it loose.
#pragma once

namespace tc {

class HookLine {
public:
    virtual bool attached() const = 0;  // the head holds on and pulls
    virtual bool lineOut() const = 0;   // the line is shown
    // Attached no more and the line gone, as a death leaves it.
    virtual void detach() = 0;

protected:
    ~HookLine() = default;
};

}  // namespace tc
