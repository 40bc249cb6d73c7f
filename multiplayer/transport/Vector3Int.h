#pragma once
#include <cstdint>

namespace Orvex::MP {

// A three-component integer vector, the value of the "Vector3Int" commands.
struct Vector3Int {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t z = 0;
    bool operator==(const Vector3Int&) const = default;
};

}  // namespace Orvex::MP
