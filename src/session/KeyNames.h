// Keys are known by where they sit on the keyboard, not by the letter the layout prints on
// them: "KeyW" is the key right of Q on any layout. A keyboard reports a key's place as its
// USB usage number (what SDL calls a scancode), so the names come from a straight table of
// those numbers; the window, the settings file and the Controls page all read this one.
#pragma once

#include <string>
#include <string_view>

namespace tc {

// The name of the key at USB usage `usage`, such as "KeyA", "Digit1", "ShiftLeft" or "F5".
// A key without a name of its own answers "Unidentified".
std::string keyNameOfUsage(int usage);

// Whether `name` is the name of some key (never "Unidentified").
bool isKeyName(std::string_view name);

}  // namespace tc
