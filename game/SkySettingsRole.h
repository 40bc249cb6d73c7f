#pragma once
#include <string_view>

namespace Orvex {

// What the settings appliers write to the sky (clouds, post-processing, raindrops); the world's sky
// implements it. Found in the loaded scenes by type.
class SkySettingsRole {
public:
    virtual ~SkySettingsRole() = default;
    // Cloud rendering quality (0 low .. 2 high) and the clouds' opacity.
    virtual void SetCloudQuality(int quality, float opacity) = 0;
    // Whether the main camera renders post-processing.
    virtual void SetPostProcess(bool isOn) = 0;
    // "High" turns real-time raindrops on; any other text off.
    virtual void SetRainDrops(std::string_view quality) = 0;
};

}  // namespace Orvex
