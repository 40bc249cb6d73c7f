#pragma once
#include <cstdint>

namespace Orvex::MP {

// What a child-object rule does to the objects its list names on another player's copy.
enum class OtherPlayerChildAction : std::int32_t { Active = 0, Passive = 1, Remove = 2 };

}  // namespace Orvex::MP
