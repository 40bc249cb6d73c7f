#pragma once
#include <cstdint>

namespace Orvex::MP {

// What a component rule does to the components its list names on another player's copy.
enum class OtherPlayerComponentAction : std::int32_t { Enable = 0, Disable = 1, Add = 2, Remove = 3 };

}  // namespace Orvex::MP
