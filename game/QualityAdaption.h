#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class LoadSettings;

// The five graphics quality presets, the one-time choice of a preset from the device's memory, and
// the level-of-detail bias kept in step with the screen's aspect ratio.
//
// - SetPreset stores a preset's thirteen values; with `apply` it also applies most of them through
//   the scene's LoadSettings (without one it only stores, with one warning).
// - Enabled() chooses once per installation (plain key "isqltAdprtsadas3s"); the memory comes from
//   the setting "device.memoryMegabytes", or from the system when that is 0.
// - UpdateLODBias measures the base bias once; a zero-sized screen keeps the last bias.
class QualityAdaption : public Behaviour {
public:
    static constexpr const char* FirstRunKey = "isqltAdprtsadas3s";

    float baseLODBias = 0.0f;
    float baseAspectRatio = 0.0f;
    float currentAspectRatio = 0.0f;
    float aspectRatioFactor = 1.0f;
    Ref<LoadSettings> ls;
    int quality = 2;
    std::vector<std::string> qualityNames{"VeryLow", "Low", "Medium", "High", "Ultra"};

    void SetPreset(std::string_view preset, bool apply);
    // Stores the preset's thirteen values in order; false (one logged error) for a name outside
    // the five, which stores nothing.
    static bool StorePreset(std::string_view preset);
    void Enabled();
    void UpdateLODBias();

    // The preset index the first run picks for a device memory in MB.
    static int IndexForMemory(int megabytes);
    // The bias factor for a screen size: base/aspect in portrait, aspect/base otherwise; nothing
    // for a screen with no size (a minimised window).
    static std::optional<float> AspectRatioFactor(int width, int height, float baseAspect);
    // The device memory in MB the first run uses.
    static int DeviceMemoryMegabytes();

    static void Reflect(TypeBuilder<QualityAdaption>& type);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Ref<LoadSettings> FindLoadSettings();
    void WarnOnce(std::string_view what, std::string_view step);

    std::set<std::string, std::less<>> reported;
    unsigned long long orientationListener = 0;
};

}  // namespace Orvex
