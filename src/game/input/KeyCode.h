// The keys the game knows, each with its slot in the key snapshot. A key the code names is
// checked when the game is built: a name outside the table does not compile. Names that come
// from outside (the window, a replay) are looked up once, where the event arrives.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace tc {

inline constexpr std::array<std::string_view, 40> kKeyNames{
    "KeyA",       "KeyB",      "KeyC",      "KeyD",      "KeyE",        "KeyF",       "KeyG",
    "KeyH",       "KeyI",      "KeyJ",      "KeyK",      "KeyL",        "KeyM",       "KeyN",
    "KeyO",       "KeyP",      "KeyQ",      "KeyR",      "KeyS",        "KeyT",       "KeyU",
    "KeyV",       "KeyW",      "KeyX",      "KeyY",      "KeyZ",        "Backslash",  "ArrowUp",
    "ArrowDown",  "ArrowLeft", "ArrowRight", "AltLeft",  "ShiftLeft",   "Space",      "Escape",
    "Enter",      "Equal",     "Minus",     "ControlLeft", "ShiftRight",
};

static_assert(kKeyNames[0] == "KeyA" && kKeyNames[25] == "KeyZ");

class KeyCode {
public:
    // A key named in the code, such as "KeyW": resolved to its slot while compiling.
    consteval KeyCode(const char* name) : slot_(checkedSlot(name)) {}

    // The key with the given name, or nothing for a name outside the table.
    static constexpr std::optional<KeyCode> find(std::string_view name) {
        // The letters take the first 26 slots in order.
        if (name.size() == 4 && name[3] >= 'A' && name[3] <= 'Z' && name.substr(0, 3) == "Key")
            return KeyCode(std::size_t(name[3] - 'A'));
        for (std::size_t i = 0; i < kKeyNames.size(); ++i)
            if (kKeyNames[i] == name) return KeyCode(i);
        return std::nullopt;
    }

    constexpr std::size_t slot() const { return slot_; }
    constexpr std::string_view name() const { return kKeyNames[slot_]; }
    constexpr bool operator==(const KeyCode&) const = default;

private:
    explicit constexpr KeyCode(std::size_t slot) : slot_(slot) {}

    static consteval std::size_t checkedSlot(std::string_view name) {
        const auto key = find(name);
        // Not a constant expression: the build stops at the misspelt name.
        if (!key) throw "unknown key name";
        return key->slot_;
    }

    std::size_t slot_;
};

}  // namespace tc
