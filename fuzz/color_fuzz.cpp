// Feeds anything to the colour-text reader: it answers a colour with whole channels in
// 0..255 and an opacity in 0..1, or nothing, and never crashes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/Color.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto c = tc::parseColor(text);
    if (!c) return 0;
    for (double ch : {c->r, c->g, c->b})
        if (!(ch >= 0 && ch <= 255 && ch == std::floor(ch))) std::abort();
    if (!(c->a >= 0 && c->a <= 1)) std::abort();
    // The same text reads the same every time.
    if (!(tc::parseColor(text) == c)) std::abort();
    return 0;
}
