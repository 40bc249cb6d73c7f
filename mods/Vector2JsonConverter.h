#pragma once
#include "mods/PackedJsonConverter.h"

namespace Orvex {

// Writes two-component vectors as a packed array of 2 floats.
class Vector2JsonConverter final : public PackedJsonConverter {
public:
    std::string_view Name() const override { return "Vector2JsonConverter"; }

protected:
    std::string_view TypeName() const override { return "Vector2"; }
    const char* const* Keys() const override {
        static constexpr const char* keys[] = {"x", "y"};
        return keys;
    }
    std::size_t Count() const override { return 2; }
};

}  // namespace Orvex
