/*
 * Holds the preset table as compile-time constants and finds a row by exact, case-sensitive name.
 */
#include "game/QualityPreset.h"

namespace Orvex {

namespace {

// Values are matched to the struct's fields by position, so reordering neighbouring text fields
// there would still compile but swap their meaning.
constexpr QualityPreset Presets[] = {
    {"VeryLow", 0.6f, 0.75f, 0, "Off", "Low", 0, false, "Low"},
    {"Low", 0.6f, 0.8f, 0, "Low", "Low", 0, false, "Low"},
    {"Medium", 0.7f, 0.9f, 0, "Medium", "Medium", 1, true, "High"},
    {"High", 0.9f, 1.0f, 1, "High", "High", 1, true, "High"},
    {"Ultra", 1.0f, 1.2f, 1, "High", "High", 1, true, "High"},
};

}  // namespace

std::span<const QualityPreset> QualityPreset::All() {
    return Presets;
}

const QualityPreset* QualityPreset::Find(std::string_view name) {
    for (const QualityPreset& preset : Presets)
        if (preset.name == name) return &preset;
    return nullptr;
}

}  // namespace Orvex
