// What the picture eases toward: the background colour and the vignette's two radii. A
// power-up pickup sets it, a saved record keeps it and a loaded one sets it back.
#pragma once

namespace tc {

struct Backdrop {
    double r, g, b;           // background colour channels
    double gradMin, gradMax;  // vignette radii
    bool operator==(const Backdrop&) const = default;
};

class BackdropTarget {
public:
    virtual Backdrop backdropTarget() const = 0;
    virtual void setBackdropTarget(const Backdrop& target) = 0;

protected:
    ~BackdropTarget() = default;
};

}  // namespace tc
