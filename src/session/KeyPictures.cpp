#include "session/KeyPictures.h"

#include <utility>

#include "world/Keys.h"
#include "world/Signs.h"

namespace tc {
namespace {

// Left and right twins share one image. An input that is not listed ends up shown by its label.
constexpr std::pair<std::string_view, std::string_view> kNamed[] = {
    {"ArrowUp", "Arrow_Up"},       {"ArrowDown", "Arrow_Down"},     {"ArrowLeft", "Arrow_Left"},
    {"ArrowRight", "Arrow_Right"}, {"Space", "Space"},              {"Enter", "Enter"},
    {"NumpadEnter", "Enter"},      {"Tab", "Tab"},                  {"Backspace", "Backspace"},
    {"ShiftLeft", "Shift"},        {"ShiftRight", "Shift"},         {"ControlRight", "Ctrl"},
    {"AltLeft", "Alt"},            {"AltRight", "Alt"},             {"CapsLock", "Caps_Lock"},
    {"Minus", "Minus"},            {"Slash", "Slash"},              {"Semicolon", "Semicolon"},
    {"Quote", "Quote"},            {"BracketLeft", "Bracket_Left"}, {"BracketRight", "Bracket_Right"},
    {"Backquote", "Tilda"},        {"Home", "Home"},                {"End", "End"},
    {"PageUp", "Page_Up"},         {"PageDown", "Page_Down"},       {"Insert", "Insert"},
    {"Delete", "Del"},             {"MetaLeft", "Win"},             {"Mouse0", "Mouse_Left"},
    {"Mouse1", "Mouse_Middle"},    {"Mouse2", "Mouse_Right"},
};

// Each of the game's key pictures, the action it shows and which of its inputs.
struct Shown {
    const char* picture;
    const char* action;
    std::size_t slot;
};
// The slot counts for the pad as well: the Space picture shows jump's second pad input, not its
// first.
constexpr Shown kPictures[] = {
    {Keys::keyW, "jump", 0},        {Keys::keySpace, "jump", 1},      {Keys::keyD, "right", 0},
    {Keys::keyS, "fall", 0},        {Keys::leftClick, "hook1", 0},    {Keys::rightClick, "hook2", 0},
    {Sign::kTipImage, "read", 0},
};

// An unfilled slot reads as an empty string, which the callers take to mean that nothing is bound
// there.
std::string at(const std::vector<std::string>& list, std::size_t slot) { return slot < list.size() ? list[slot] : ""; }

// A pad's input drawn: the cross with its arm for the D-pad and the stick's directions, a
// round button with its short name for the rest.
PictureStandIn padPicture(const std::string& input, const std::function<std::string(std::string_view)>& labels) {
    // Arms count clockwise from 0 at the top, so "lefty-" is up and shares arm 0 with "dpup".
    constexpr std::pair<std::string_view, int> kArms[] = {
        {"dpup", 0}, {"dpright", 1}, {"dpdown", 2}, {"dpleft", 3},
        {"lefty-", 0}, {"leftx+", 1}, {"lefty+", 2}, {"leftx-", 3},
    };
    PictureStandIn in;
    in.shape = PictureStandIn::Shape::Button;
    // An empty slot stays a button without a label, and `labels` is never asked about an empty
    // input.
    if (input.empty()) return in;
    for (const auto& [name, arm] : kArms)
        if (name == input) {
            in.shape = PictureStandIn::Shape::Cross;
            in.arm = arm;
            return in;
        }
    in.label = labels(input);
    return in;
}

}  // namespace

// Answers an empty path when no image is known. With "KeyQ" labelled "A", as on a French layout,
// the path ends in "A_Key_Dark.png".
std::string keyPicturePath(std::string_view input, std::string_view label) {
    auto path = [](std::string_view name) { return "/assets/images/keys/" + std::string(name) + "_Key_Dark.png"; };
    // Letters and figures by the legend the player's layout gives them.
    if (label.size() == 1 && ((label[0] >= 'A' && label[0] <= 'Z') || (label[0] >= '0' && label[0] <= '9')) &&
        (input.substr(0, 3) == "Key" || input.substr(0, 5) == "Digit"))
        return path(label);
    if (input.size() >= 2 && input.size() <= 3 && input[0] == 'F' && input[1] >= '1' && input[1] <= '9') return path(input);
    for (const auto& [name, picture] : kNamed)
        if (name == input) return path(picture);
    return {};
}

KeysShown keysShown(const Bindings& bindings, bool padLast, const std::function<std::string(std::string_view)>& labels,
                    const std::function<bool(std::string_view)>& exists) {
    KeysShown out;
    const Bindings defaults = Bindings::defaults();
    for (const Shown& s : kPictures) {
        const auto action = actionIndex(s.action);
        if (!action || *action >= bindings.rows.size()) continue;
        const Bindings::Row& row = bindings.rows[*action];
        if (padLast) {
            out.standIns[s.picture] = padPicture(at(row.pad, s.slot), labels);
            continue;
        }
        const std::string input = at(row.keys, s.slot);
        if (input == at(defaults.rows[*action].keys, s.slot)) continue;  // the game's own picture
        PictureStandIn in;
        if (!input.empty()) {
            const std::string label = labels(input);
            const std::string picture = keyPicturePath(input, label);
            // A path is only a name built from text, so `exists` must confirm the image before it
            // is used.
            if (!picture.empty() && exists(picture))
                in.picture = picture;
            else
                in.label = label;
        }
        out.standIns[s.picture] = in;
    }
    // The title's lines: W and C always do what they say there, but the player's own keys
    // are the ones to name when they differ.
    auto titleKey = [&](const char* id, const std::string& fallback) {
        const auto action = actionIndex(id);
        if (!action || *action >= bindings.rows.size()) return fallback;
        const Bindings::Row& row = bindings.rows[*action];
        const std::string input = padLast ? at(row.pad, 0) : at(row.keys, 0);
        // Only the first slot is named. A pad input is named even when it is the default, since
        // the fallback is a keyboard letter.
        if (input.empty() || (!padLast && input == at(defaults.rows[*action].keys, 0))) return fallback;
        return labels(input);
    };
    out.start = titleKey("jump", "W");
    out.continues = titleKey("continue", "C");
    return out;
}

}  // namespace tc
