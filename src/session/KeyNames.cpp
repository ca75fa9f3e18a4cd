/*
 * Turns USB keyboard usage numbers into layout-independent key names, and checks whether a text is
 * such a name. Letters, digits and function keys are worked out from the bounds of their number
 * ranges, and the remaining keys come from one table. Both functions use that table, so an entry
 * added there is both produced and accepted. Nothing here changes after start-up.
 */
#include "session/KeyNames.h"

#include <utility>

namespace tc {
namespace {

// USB usage numbers of the keyboard page.
constexpr int kA = 4, kZ = 29, k1 = 30, k9 = 38, k0 = 39, kF1 = 58, kF12 = 69, kF13 = 104, kF24 = 115;

// Everything that is not a letter, a digit or a function key.
constexpr std::pair<int, const char*> kNamed[] = {
    {40, "Enter"},
    {41, "Escape"},
    {42, "Backspace"},
    {43, "Tab"},
    {44, "Space"},
    {45, "Minus"},
    {46, "Equal"},
    {47, "BracketLeft"},
    {48, "BracketRight"},
    {49, "Backslash"},
    {50, "Backslash"},  // the same place on ISO keyboards
    {51, "Semicolon"},
    {52, "Quote"},
    {53, "Backquote"},
    {54, "Comma"},
    {55, "Period"},
    {56, "Slash"},
    {100, "IntlBackslash"},
    {135, "IntlRo"},
    {137, "IntlYen"},
    {57, "CapsLock"},
    {70, "PrintScreen"},
    {71, "ScrollLock"},
    {72, "Pause"},
    {73, "Insert"},
    {74, "Home"},
    {75, "PageUp"},
    {76, "Delete"},
    {77, "End"},
    {78, "PageDown"},
    {79, "ArrowRight"},
    {80, "ArrowLeft"},
    {81, "ArrowDown"},
    {82, "ArrowUp"},
    {83, "NumLock"},
    {84, "NumpadDivide"},
    {85, "NumpadMultiply"},
    {86, "NumpadSubtract"},
    {87, "NumpadAdd"},
    {88, "NumpadEnter"},
    {89, "Numpad1"},
    {90, "Numpad2"},
    {91, "Numpad3"},
    {92, "Numpad4"},
    {93, "Numpad5"},
    {94, "Numpad6"},
    {95, "Numpad7"},
    {96, "Numpad8"},
    {97, "Numpad9"},
    {98, "Numpad0"},
    {99, "NumpadDecimal"},
    {103, "NumpadEqual"},
    {133, "NumpadComma"},
    {101, "ContextMenu"},
    {102, "Power"},
    {127, "AudioVolumeMute"},
    {128, "AudioVolumeUp"},
    {129, "AudioVolumeDown"},
    {144, "Lang1"},
    {145, "Lang2"},
    {224, "ControlLeft"},
    {225, "ShiftLeft"},
    {226, "AltLeft"},
    {227, "MetaLeft"},
    {228, "ControlRight"},
    {229, "ShiftRight"},
    {230, "AltRight"},
    {231, "MetaRight"},
    {258, "MediaTrackNext"},
    {259, "MediaTrackPrevious"},
    {260, "MediaStop"},
    {261, "MediaPlayPause"},
};

}  // namespace

// Usage 26 is 22 past kA, so it gives 'A' + 22, "KeyW".
std::string keyNameOfUsage(int usage) {
    if (usage >= kA && usage <= kZ) return std::string("Key") + char('A' + (usage - kA));
    // The digit row runs 1..9, 0.
    if (usage >= k1 && usage <= k9) return std::string("Digit") + char('1' + (usage - k1));
    // Zero follows 9 in the usage numbers, so the sum above would give ':' for it.
    if (usage == k0) return "Digit0";
    if (usage >= kF1 && usage <= kF12) return "F" + std::to_string(1 + (usage - kF1));
    // F13 to F24 sit in a block of their own: 104 gives "F13", while 70, right after F12, is
    // PrintScreen.
    if (usage >= kF13 && usage <= kF24) return "F" + std::to_string(13 + (usage - kF13));
    // Usages 49 and 50 share "Backslash", so a name does not always lead back to one number.
    for (const auto& [u, name] : kNamed)
        if (u == usage) return name;
    return "Unidentified";
}

bool isKeyName(std::string_view name) {
    // The early return is sound because no table name has this shape; "Keya" is refused here.
    if (name.size() == 4 && name.substr(0, 3) == "Key") return name[3] >= 'A' && name[3] <= 'Z';
    if (name.size() == 6 && name.substr(0, 5) == "Digit") return name[5] >= '0' && name[5] <= '9';
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F' && name[1] >= '1' && name[1] <= '9') {
        const int n = name.size() == 2 ? name[1] - '0' : (name[1] - '0') * 10 + (name[2] - '0');
        // The digit test is needed beside the range: "F1:" works out as 20. "F25" fails on the
        // range, and "F05" never enters this branch.
        return (name.size() == 2 || (name[2] >= '0' && name[2] <= '9')) && n >= 1 && n <= 24;
    }
    for (const auto& [u, known] : kNamed)
        if (name == known) return true;
    // "Unidentified" ends here, having no table entry.
    return false;
}

}  // namespace tc
