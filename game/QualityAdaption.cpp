/*
 * Chooses a graphics preset at the first player spawn and rescales the level-of-detail bias after
 * each spawn and orientation change. Awake hooks both triggers: a spawn runs Enabled and then
 * UpdateLODBias, an orientation change runs UpdateLODBias alone. A preset passes through two
 * stages, written to Prefs by StorePreset and then pushed to the live scene through LoadSettings
 * and OrientationHandler. A missing scene object skips live steps with a warning but leaves the
 * stored values in place.
 */
#include "game/QualityAdaption.h"

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/QualitySettings.h"
#include "engine/scene/Find.h"
#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/OrientationHandler.h"
#include "foundation/Prefs.h"
#include "foundation/UIManager.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "game/QualityPreset.h"

namespace Orvex {

namespace {
constexpr std::string_view Tag = "QualityAdaption";
}

void QualityAdaption::Awake() {
    SetFrameSteps(FrameSteps::None);
    if (const Ref<GameManager> manager = GameManager::Instance()) {
        manager->onPlayerSpawn.AddListener(this, [this] {
            Enabled();
            UpdateLODBias();
        });
    } else {
        WarnOnce("GameManager", "choosing on spawn");
    }
    if (const Ref<UIManager> ui = UIManager::Instance()) {
        // The callback sits in the UIManager's event, so it tests its own Ref on each call instead
        // of relying on a bare `this`; the kept id lets OnDestroy remove it.
        const Ref<QualityAdaption> self(this);
        orientationListener = ui->AfterOrientationChange += [self] {
            if (self) self->UpdateLODBias();
        };
    }
}

void QualityAdaption::OnDestroy() {
    if (orientationListener == 0) return;
    if (const Ref<UIManager> ui = UIManager::Instance()) ui->AfterOrientationChange -= orientationListener;
}

Ref<LoadSettings> QualityAdaption::FindLoadSettings() {
    if (!ls) ls = FindObjectOfType<LoadSettings>(true);
    return ls;
}

bool QualityAdaption::StorePreset(std::string_view preset) {
    // The lookup comes before the first write, so an unknown name cannot leave a half-stored
    // preset.
    const QualityPreset* row = QualityPreset::Find(preset);
    if (!row) {
        Log::Error(Tag, "\"{0}\" is not a quality preset; nothing stored", preset);
        return false;
    }
    Prefs::SetQualityPreset(row->name);
    Prefs::SetResolution(row->resolution);
    Prefs::SetRenderScale(row->renderScale);
    Prefs::SetDynamicLights(row->dynamicLights);
    Prefs::SetShadowQuality(row->shadows);
    Prefs::SetShadowResolution(row->detail);
    Prefs::SetCloudsQuality(row->detail);
    Prefs::SetPostProcessing(row->postProcessing);
    Prefs::SetSSAO(0);
    Prefs::SetTextureQuality(row->detail);
    Prefs::SetVegetationDensity(row->detail);
    Prefs::SetRealTimeRainReflection(row->rainReflections);
    Prefs::SetRainDropsQuality(row->rainDrops);
    return true;
}

void QualityAdaption::SetPreset(std::string_view preset, bool apply) {
    if (!StorePreset(preset)) return;
    // StorePreset has already found this name, so `row` is not null here.
    const QualityPreset* row = QualityPreset::Find(preset);
    if (!apply) return;
    // Texture quality, raindrops, reflections, bloom and the frame rate wait for the next apply.
    const Ref<LoadSettings> settings = FindLoadSettings();
    if (!settings) return WarnOnce("LoadSettings", "applying the preset (values stored only)");
    if (const Ref<OrientationHandler> handler = OrientationHandler::Instance())
        handler->SetResolution(false);
    else
        WarnOnce("OrientationHandler", "setting the resolution");
    // Neither this call nor SetResolution is handed the preset's number; it is already in Prefs
    // because StorePreset ran first.
    settings->RenderScale();
    settings->SetDynamicLights(row->dynamicLights);
    settings->SetShadows(row->shadows);
    settings->SetShadowResolution(row->detail);
    settings->SetClouds(row->detail);
    settings->SetPostProcessing(row->postProcessing);
    settings->SetSSAO(0);
    settings->SetVegetationDensity(row->detail);
}

// 4001 gives 3, 4000 and 3000 give 2, 2999 gives 1. Indices 0 and 4 are never returned, so with
// the default names the first run picks neither VeryLow nor Ultra.
int QualityAdaption::IndexForMemory(int megabytes) {
    if (megabytes > 4000) return 3;
    if (megabytes >= 3000) return 2;
    return 1;
}

int QualityAdaption::DeviceMemoryMegabytes() {
    const long long configured = Settings::GetInt("device.memoryMegabytes", 0);
    // The upper limit keeps the 64-bit setting within int before the cast; zero, negative or
    // larger values fall back to the system's figure.
    if (configured > 0 && configured <= 1 << 30) return static_cast<int>(configured);
    return SystemInfo::SystemMemorySize();
}

void QualityAdaption::Enabled() {
    const Ref<LoadSettings> settings = FindLoadSettings();
    if (PlayerPrefs::GetInt(FirstRunKey) == 1) return;
    Prefs::SetLimitFps(60);
    if (settings)
        settings->LimitFps(60);
    else
        WarnOnce("LoadSettings", "applying the frame-rate cap");
    quality = IndexForMemory(DeviceMemoryMegabytes());
    if (quality < static_cast<int>(qualityNames.size()))
        SetPreset(qualityNames[static_cast<std::size_t>(quality)], true);
    else
        Log::Error(Tag, "no quality name at index {0}; no preset chosen", quality);
    // Reached even when LoadSettings was missing or the index had no name, so later spawns return
    // at the check above and the choice is not repeated.
    PlayerPrefs::SetInt(FirstRunKey, 1);
}

void QualityAdaption::UpdateLODBias() {
    QualitySettingsState& values = QualitySettings::Values();
    // Zero marks the base as not yet measured. Scaling starts from this saved value because
    // rereading values.lodBias would multiply the previous factor in again.
    if (baseLODBias == 0.0f) {
        baseLODBias = values.lodBias;
        baseAspectRatio = 16.0f / 9.0f;
    }
    const int width = Screen::Width();
    const int height = Screen::Height();
    // A minimised window reports no size: keep the last bias rather than an infinite one.
    const std::optional<float> factor = AspectRatioFactor(width, height, baseAspectRatio);
    if (!factor) return;
    currentAspectRatio = static_cast<float>(width) / static_cast<float>(height);
    aspectRatioFactor = *factor;
    values.lodBias = baseLODBias * aspectRatioFactor;
}

std::optional<float> QualityAdaption::AspectRatioFactor(int width, int height, float baseAspect) {
    if (width <= 0 || height <= 0) return std::nullopt;
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // With a 16:9 base, 2400x1080 gives 2.22 / 1.78 = 1.25 and 1080x1920 gives 1.78 / 0.5625 =
    // 3.16. A 4:3 landscape screen gives 0.75, which lowers the bias.
    return aspect < 1.0f ? baseAspect / aspect : aspect / baseAspect;
}

void QualityAdaption::WarnOnce(std::string_view what, std::string_view step) {
    // Keyed by `what` alone: once Enabled has warned about LoadSettings, SetPreset's warning about
    // the same object stays silent.
    if (!reported.insert(std::string(what)).second) return;
    Log::Warning(Tag, "{0} is missing: {1} skipped", what, step);
}

void QualityAdaption::Reflect(TypeBuilder<QualityAdaption>& type) {
    type.Base<Behaviour>()
        .Field("baseLODBias", &QualityAdaption::baseLODBias)
        .Field("baseAspectRatio", &QualityAdaption::baseAspectRatio)
        .Field("currentAspectRatio", &QualityAdaption::currentAspectRatio)
        .Field("aspectRatioFactor", &QualityAdaption::aspectRatioFactor)
        .Field("ls", &QualityAdaption::ls)
        .Field("quality", &QualityAdaption::quality)
        .Field("qualityNames", &QualityAdaption::qualityNames)
        .Method("Enabled", &QualityAdaption::Enabled)
        .Method("UpdateLODBias", &QualityAdaption::UpdateLODBias);
}

}  // namespace Orvex
