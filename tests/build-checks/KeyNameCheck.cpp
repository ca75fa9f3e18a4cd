// Compiled, never run: with MISSPELT defined it names a key outside the table, as a call
// site would, which must stop the build; without it the same code must compile.
#include "input/KeyCode.h"

namespace {

constexpr bool held(tc::KeyCode key) { return key.slot() < tc::kKeyNames.size(); }

#ifdef MISSPELT
static_assert(held("KeyWW"));
#else
static_assert(held("KeyW"));
#endif

}  // namespace
