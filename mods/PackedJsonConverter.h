#pragma once
#include "mods/ModJsonConverter.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace Orvex {

// The shared form of the colour, vector and rotation converters: the components, in the type's
// order, as a packed array of floats (ArrayType Float, one word per element) in a JSON string.
class PackedJsonConverter : public ModJsonConverter {
public:
    bool CanConvert(std::string_view typeName) const override { return typeName == TypeName(); }
    Json Write(std::string_view typeName, const Json& engineValue,
               SerializerSettings& settings) const override;
    // Fails on anything but a packed array text holding at least Count() floats.
    ModValueRead Read(std::string_view typeName, const Json& modValue,
                      SerializerSettings& settings) const override;

protected:
    virtual std::string_view TypeName() const = 0;
    // The registry's JSON keys of the components, in packing order.
    virtual const char* const* Keys() const = 0;
    virtual std::size_t Count() const = 0;
};

}  // namespace Orvex
