// The Controls page's labels as the player's keyboard prints them: the key the game calls
// KeyQ shows "A" on a French keyboard. Pad inputs, mouse buttons and keys the layout has no
// legend for keep the page's own labels.
#pragma once

#include <string>
#include <string_view>

namespace tc {

std::string layoutInputLabel(std::string_view input);

}  // namespace tc
