#pragma once
#include <set>
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class Camera;
class GameObject;

namespace Orvex {

class SkySettingsRole;
class VehicleInputSettingsRole;
class WorldDetailRole;

// Turns the stored graphics, frame-rate and control settings into the state of the render
// pipeline, the quality level, the sun, the main camera, the post-processing volume, the sky, the
// truck's headlights, the world detail and the on-screen controls.
//
// - Enabled() runs on GameManager::onPlayerSpawn (subscribed when created) and only in "World";
//   ReloadSettings() runs when the settings window closes. Neither applies the vegetation density.
// - A missing scene object or neighbour skips its own step with one warning naming it (once per
//   component life); the rest of the apply goes on.
// - A stored render scale, bloom or resolution that is not a finite number (or a render scale at
//   or below 0) reads as its default, with one logged error.
class LoadSettings : public Behaviour {
public:
    // Bloom tuning; may be changed on the scene object.
    float minIntensity = 1.7f;
    float maxIntensity = 0.5f;
    float minScatter = 0.63f;
    float maxScatter = 0.07f;
    bool firstLoad = true;
    bool inGame = false;
    Ref<GameObject> guages;
    int _cachedQuality = 0;
    int cachedOrientation = -1;

    void Enabled();
    void ReloadSettings();

    // One applier per setting.
    void UpdateResolution();
    void RenderScale();
    void SetBloomIntensity();
    void SetMovement();
    void SetController();
    void UpdateOpacity();
    void SetClouds(std::string_view quality);
    void SetShadows(std::string_view quality);
    void SetShadowResolution(std::string_view quality);
    void LimitFps(int fps);
    void SetTextureQualiy(std::string_view quality);
    void SetPostProcessing(int isOn);
    void SetDynamicLights(int isOn);
    void SetSSAO(int isOn);
    void SetVegetationDensity(std::string_view quality);
    void SetOpaqueRender(bool isOn);

    // The render scale and the bloom it drives, from one read of the stored scale.
    void RenderScaleAndBloom();
    void ApplyRenderScale(float scale);
    void ApplyBloom(float scale);

    // The stored values the formulas use, defaulted when unusable.
    static float StoredRenderScale();
    static float StoredBloomIntensity();
    static float StoredResolution();

    static void Reflect(TypeBuilder<LoadSettings>& type);

protected:
    void Awake() override;

private:
    void ApplyAfterResolution();
    void ApplyQualityList();
    void ApplyDriverHands();
    void SetResolutionAgain(bool inGameScene);
    Ref<Camera> MainCamera();
    // Scene lookups by path, kept while the object lives and is active.
    static Ref<GameObject> FindCached(std::string_view path, Ref<GameObject>& cache);
    Ref<VehicleInputSettingsRole> ControllerInput();
    // The neighbours found by type, kept while they live.
    Ref<SkySettingsRole> Sky();
    Ref<WorldDetailRole> World();
    // Logs "<what> is missing: <step> skipped" once per name.
    void Missing(std::string_view what, std::string_view step);

    std::set<std::string, std::less<>> reported;
    Ref<GameObject> uiRoot, volumeObject, sunObject, controllerObject;
    Ref<SkySettingsRole> sky;
    Ref<WorldDetailRole> world;
};

}  // namespace Orvex
