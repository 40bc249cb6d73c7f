#pragma once
#include "mods/PackedJsonConverter.h"

namespace Orvex {

// Writes colours (r, g, b, a) as a packed array of 4 floats.
class ColorJsonConverter final : public PackedJsonConverter {
public:
    std::string_view Name() const override { return "ColorJsonConverter"; }

protected:
    std::string_view TypeName() const override { return "Color"; }
    const char* const* Keys() const override {
        static constexpr const char* keys[] = {"r", "g", "b", "a"};
        return keys;
    }
    std::size_t Count() const override { return 4; }
};

}  // namespace Orvex
