// The design surface every layer is drawn in: 2514 x 1377 units, scaled each frame to fit
// the window. Named here once; the layers, the camera's centre and the editor's pointer all
// read it from here.
#pragma once

namespace tc {

inline constexpr double kDesignWidth = 2514;
inline constexpr double kDesignHeight = 1377;

}  // namespace tc
