#pragma once
#include <span>
#include <string_view>

namespace Orvex {

// One row of the five graphics quality presets: the values QualityAdaption::SetPreset stores.
struct QualityPreset {
    std::string_view name;
    float resolution;
    float renderScale;
    int dynamicLights;
    std::string_view shadows;
    // Shadow resolution, clouds, textures and vegetation share one level.
    std::string_view detail;
    int postProcessing;
    bool rainReflections;
    std::string_view rainDrops;

    static std::span<const QualityPreset> All();
    // The row of that name, or nullptr.
    static const QualityPreset* Find(std::string_view name);
};

}  // namespace Orvex
