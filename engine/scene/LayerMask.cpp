/*
 * Translates between layer names and bit numbers through one table shared by the whole process, so
 * a rename affects later lookups but not masks already built.
 */
#include "engine/scene/LayerMask.h"

namespace {
std::array<std::string, 32>& Names() {
    static std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    return names;
}
}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t bits = 0;
    for (std::string_view name : names) {
        const int layer = NameToLayer(name);
        // "Water" and "UI" give 16 | 32 = 48. The shift is unsigned so that layer 31 can use the
        // top bit.
        if (layer >= 0) bits |= 1u << layer;
    }
    return LayerMask(std::int32_t(bits));
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    const auto& names = Names();
    for (int i = 0; i < 32; ++i)
        if (names[std::size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return layer >= 0 && layer < 32 ? Names()[std::size_t(layer)] : std::string();
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= 32) return false;
    Names()[std::size_t(layer)] = std::string(name);
    return true;
}
