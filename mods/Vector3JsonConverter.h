#pragma once
#include "mods/PackedJsonConverter.h"

namespace Orvex {

// Writes three-component vectors as a packed array of 3 floats.
class Vector3JsonConverter final : public PackedJsonConverter {
public:
    std::string_view Name() const override { return "Vector3JsonConverter"; }

protected:
    std::string_view TypeName() const override { return "Vector3"; }
    const char* const* Keys() const override {
        static constexpr const char* keys[] = {"x", "y", "z"};
        return keys;
    }
    std::size_t Count() const override { return 3; }
};

}  // namespace Orvex
