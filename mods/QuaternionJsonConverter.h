#pragma once
#include "mods/PackedJsonConverter.h"

namespace Orvex {

// Writes rotations stored as quaternions (x, y, z, w) as a packed array of 4 floats.
class QuaternionJsonConverter final : public PackedJsonConverter {
public:
    std::string_view Name() const override { return "QuaternionJsonConverter"; }

protected:
    std::string_view TypeName() const override { return "Quaternion"; }
    const char* const* Keys() const override {
        static constexpr const char* keys[] = {"x", "y", "z", "w"};
        return keys;
    }
    std::size_t Count() const override { return 4; }
};

}  // namespace Orvex
