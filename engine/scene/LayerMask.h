#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// A set of the 32 layers as bits, with the layer name table. Layers 0 "Default",
// 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water" and 5 "UI" are named from the start.
struct LayerMask {
    std::int32_t value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(std::int32_t bits) : value(bits) {}
    constexpr operator std::int32_t() const { return value; }
    constexpr bool Contains(int layer) const {
        return layer >= 0 && layer < 32 && ((value >> layer) & 1) != 0;
    }

    // The mask of the named layers; unknown names add nothing.
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    template <class... Names>
    static LayerMask GetMask(Names... names) {
        return GetMask({std::string_view(names)...});
    }
    // The layer's number, -1 when no layer has the name.
    static int NameToLayer(std::string_view name);
    // The layer's name, "" for an unnamed layer or a number outside 0..31.
    static std::string LayerToName(int layer);
    // Names a layer; false for a number outside 0..31.
    static bool SetLayerName(int layer, std::string_view name);
};
