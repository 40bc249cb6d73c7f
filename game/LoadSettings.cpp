/*
 * Pushes stored preferences into the live scene and the global render state, with a small applier
 * per setting. A player spawn runs the pass through Enabled(); ReloadSettings() runs nearly the
 * same steps and adds the window switch and the driver's hands. Both record the orientation last,
 * for the next reload to compare. The firstLoad flag ties two steps together: SetController()
 * reads it before ApplyQualityList() clears it. Appliers find their targets through shared lookups
 * and report main gaps through Missing(), so an absent object does not stop the others.
 */
#include "game/LoadSettings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRenderOptions.h"
#include "engine/render/Light.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "foundation/OrientationHandler.h"
#include "foundation/Prefs.h"
#include "foundation/SteeringWheelRole.h"
#include "foundation/UIWindowManager.h"
#include "game/CameraModeRole.h"
#include "game/ControlsWindowRole.h"
#include "game/DriverHandsRole.h"
#include "game/GameManager.h"
#include "game/OpacityWindowRole.h"
#include "game/SkySettingsRole.h"
#include "game/TruckRole.h"
#include "game/VehicleInputSettingsRole.h"
#include "game/WorldDetailRole.h"

namespace Orvex {

namespace {

constexpr std::string_view Tag = "LoadSettings";

// A stored float the formulas can use, or the default after one logged error.
float Usable(float stored, float fallback, bool positive, std::string_view name) {
    // NaN and both infinities fail for every caller; `positive` also turns down zero and below. A
    // stored 0 is therefore kept for bloom and resolution, but becomes 1.0 for the render scale.
    if (std::isfinite(stored) && (!positive || stored > 0.0f)) return stored;
    Log::Error(Tag, "stored {0} {1} is not usable; {2} is used", name, stored, fallback);
    return fallback;
}

// The level of a "Low"/"Medium"/"High" text, or -1 for any other.
int Level(std::string_view quality) {
    // The match is exact, case included, so "high" and "Off" both give -1. Callers test for -1
    // before they use the level as an index or in a sum.
    if (quality == "Low") return 0;
    if (quality == "Medium") return 1;
    if (quality == "High") return 2;
    return -1;
}

// The first window of the name, when it is of the role's kind.
template <class Role>
Role* WindowRole(std::string_view name) {
    const Ref<UIWindowManager> windows = UIWindowManager::Instance();
    if (!windows) return nullptr;
    const std::vector<Ref<UIWindow>> found = windows->FindWindows(name);
    // The pointer is borrowed from the window manager's object and owns nothing, so callers use it
    // at once and do not store it. A window of another kind gives null, just like a missing one.
    return found.empty() ? nullptr : dynamic_cast<Role*>(found.front().Get());
}

// True when the manager's list holds a window of the name (a missing one is not an error here).
bool Listed(const UIWindowManager& windows, std::string_view name) {
    for (const Ref<UIWindow>& window : windows.windows)
        if (window && window->windowName == name) return true;
    return false;
}

}  // namespace

float LoadSettings::StoredRenderScale() {
    return Usable(Prefs::RenderScale(), 1.0f, true, "render scale");
}
float LoadSettings::StoredBloomIntensity() {
    return Usable(Prefs::BloomIntensity(), 0.0f, false, "bloom intensity");
}
float LoadSettings::StoredResolution() {
    return Usable(Prefs::Resolution(), 0.75f, false, "resolution");
}

void LoadSettings::Awake() {
    SetFrameSteps(FrameSteps::None);
    if (const Ref<GameManager> manager = GameManager::Instance())
        manager->onPlayerSpawn.AddListener(this, [this] { Enabled(); });
    else
        Missing("GameManager", "applying on spawn");
}

void LoadSettings::Enabled() {
    // Set before the scene check, so it is also refreshed outside "World", and before
    // UpdateResolution(), which passes it on to the orientation handler.
    inGame = SceneManager::GetActiveScene().name() == "World";
    if (!inGame) return;
    UpdateResolution();
    // Must stay ahead of ApplyQualityList(), together with SetController(): on the first spawn
    // firstLoad is still true here, which makes SetController() leave the sensitivity alone.
    SetMovement();
    SetController();
    UpdateOpacity();
    ApplyQualityList();
    cachedOrientation = Prefs::Orientation();
}

// Has no scene check, unlike Enabled(): it applies in whatever scene is active, and inGame keeps
// the value of the last Enabled() call, or false if there was none.
void LoadSettings::ReloadSettings() {
    // After an orientation change the rotation has already set the resolution.
    if (Prefs::Orientation() == cachedOrientation) SetResolutionAgain(inGame);
    if (const Ref<UIWindowManager> windows = UIWindowManager::Instance()) {
        if (Listed(*windows, "Settings")) windows->SetWindowEnabled("Settings", false);
        if (Listed(*windows, "GameCreator")) windows->SetWindowEnabled("GameCreator", true);
    } else {
        Missing("UIWindowManager", "closing the settings window");
    }
    // Called directly instead of through UpdateResolution(), which would set the resolution again
    // and undo the orientation check above.
    RenderScaleAndBloom();
    SetMovement();
    SetController();
    UpdateOpacity();
    ApplyQualityList();
    ApplyDriverHands();
    cachedOrientation = Prefs::Orientation();
}

// The full form, for callers that have not had the resolution set by a rotation.
void LoadSettings::UpdateResolution() {
    SetResolutionAgain(inGame);
    RenderScaleAndBloom();
}

void LoadSettings::RenderScaleAndBloom() {
    // One read per apply: an unusable stored scale is reported once, not by each applier.
    const float scale = StoredRenderScale();
    ApplyRenderScale(scale);
    ApplyBloom(scale);
}

void LoadSettings::SetResolutionAgain(bool inGameScene) {
    if (const Ref<OrientationHandler> handler = OrientationHandler::Instance())
        handler->SetResolution(inGameScene);
    else
        Missing("OrientationHandler", "setting the resolution");
}

// Steps shared by both applies: the first load ends, then the quality list.
void LoadSettings::ApplyQualityList() {
    // From here on SetController() also pushes the sensitivity, so a second spawn or a reload does
    // what the first spawn left out.
    firstLoad = false;
    const Ref<GameObject> ui = FindCached("UI", uiRoot);
    // Searched anew on each apply; the field ends up empty when either the UI or the child is not
    // found, rather than keeping an old object.
    const Ref<Transform> found = ui ? ui->transform()->Find("Guages") : Ref<Transform>();
    guages = found ? found->gameObject() : Ref<GameObject>();
    SetClouds(Prefs::CloudsQuality());
    SetShadows(Prefs::ShadowQuality());
    SetShadowResolution(Prefs::ShadowResolution());
    LimitFps(Prefs::LimitFps());
    SetTextureQualiy(Prefs::TextureQuality());
    SetPostProcessing(Prefs::PostProcessing());
    SetDynamicLights(Prefs::DynamicLights());
    SetSSAO(Prefs::SSAO());
}

void LoadSettings::ApplyDriverHands() {
    const Ref<GameManager> manager = GameManager::Instance();
    const auto* camera =
        manager ? dynamic_cast<const CameraModeRole*>(manager->cameraController.Get()) : nullptr;
    // An absent manager ends here too, since it leaves the camera null. That is why the manager
    // can be used without another check below.
    if (!camera) return Missing("camera controller", "driver hands");
    // In other camera modes the setting is left unapplied without a warning, because nothing is
    // missing.
    if (camera->mode() != CameraModeRole::Driver) return;
    auto* truck = dynamic_cast<DriverHandsRole*>(manager->currentPlayer.Get());
    if (!truck) return Missing("current truck", "driver hands");
    truck->SetDriverHands(Prefs::DriverHands());
}

// The cache is a reference to the caller's field and is overwritten even by a failed search, so
// the next call looks again instead of settling on empty.
Ref<GameObject> LoadSettings::FindCached(std::string_view path, Ref<GameObject>& cache) {
    // Active objects only, as a fresh lookup would; found again when gone or moved away.
    if (cache && cache->activeInHierarchy()) return cache;
    cache = GameObject::Find(path);
    return cache;
}

// Just the object is cached; the component is fetched on each call. An empty result covers both a
// missing object and a missing component, and the callers do the reporting.
Ref<VehicleInputSettingsRole> LoadSettings::ControllerInput() {
    const Ref<GameObject> controller = FindCached("UI/Controller", controllerObject);
    return controller ? controller->GetComponent<VehicleInputSettingsRole>()
                      : Ref<VehicleInputSettingsRole>();
}

Ref<SkySettingsRole> LoadSettings::Sky() {
    // A failed search leaves the field empty, so an object that appears later is found by the next
    // call.
    if (!sky) sky = FindObjectOfType<SkySettingsRole>();
    return sky;
}

Ref<WorldDetailRole> LoadSettings::World() {
    if (!world) world = FindObjectOfType<WorldDetailRole>();
    return world;
}

// Asked for on each call and not cached, so a replaced main camera is picked up by the next
// applier. Callers still have to test the result; the warning is already given here.
Ref<Camera> LoadSettings::MainCamera() {
    const Ref<Camera> camera = Camera::main();
    if (!camera) Missing("main camera", "camera settings");
    return camera;
}

void LoadSettings::RenderScale() {
    ApplyRenderScale(StoredRenderScale());
}

void LoadSettings::ApplyRenderScale(float scale) {
    // Written before the camera lookup, so the render scale takes effect even when there is no
    // main camera.
    QualitySettings::Pipeline().renderScale = scale;
    const Ref<Camera> camera = MainCamera();
    if (!camera) return;
    if (const Ref<PerLayerCameraCulling> culling =
            camera->gameObject()->GetComponent<PerLayerCameraCulling>()) {
        // The culling distance follows the render scale within limits: scale 1.0 gives 0.77, scale
        // 0.5 gives 0.385 and is raised to 0.5, scale 1.5 gives 1.155 and is cut to 1.0. Refresh()
        // comes after the new multiplier is stored. The far plane is touched only on a camera with
        // this component.
        culling->distanceMultiplier = std::clamp(scale * 0.77f, 0.5f, 1.0f);
        culling->Refresh();
        camera->farClipPlane = 2500.0f;
    }
}

void LoadSettings::SetBloomIntensity() {
    ApplyBloom(StoredRenderScale());
}

// Takes the scale as a parameter so that one read can serve both the pipeline and the bloom.
void LoadSettings::ApplyBloom(float scale) {
    const Ref<GameObject> object = FindCached("Misc/PostProcess", volumeObject);
    const Ref<PostProcessVolume> volume =
        object ? object->GetComponent<PostProcessVolume>() : Ref<PostProcessVolume>();
    if (!volume) return Missing("Misc/PostProcess", "bloom");
    const float resolution = StoredResolution();
    // The scale term is 0 at scale 0.5 and reaches the whole maxIntensity at 2.0; a resolution
    // below 1 takes some away. With the field defaults, scale 1.0, stored bloom 0 and resolution
    // 0.75, this is 1.7 + 0 + 0.167 - 0.1, about 1.767. The result is not clamped, so values
    // outside 0.5 to 2.0 extend the line.
    volume->bloom.intensity = minIntensity + StoredBloomIntensity() + maxIntensity * (scale - 0.5f) / 1.5f -
                              0.4f * (1.0f - resolution);
    // The same shape without the stored bloom: the same inputs give 0.63 + 0.023 - 0.03, about
    // 0.623.
    volume->bloom.scatter = minScatter + maxScatter * (scale - 0.5f) / 1.5f - 0.12f * (1.0f - resolution);
    // Comes after both bloom values are written, so the update sees the new ones. A camera without
    // these options is passed over silently.
    if (const Ref<Camera> camera = MainCamera())
        if (const Ref<CameraRenderOptions> options =
                camera->gameObject()->GetComponent<CameraRenderOptions>())
            options->UpdateVolumeStack();
}

void LoadSettings::SetMovement() {
    // Only the value 1 selects the progressive pedal; any other stored number falls back to the
    // button.
    const bool progressive = Prefs::Movement() == 1;
    if (const Ref<GameObject> ui = FindCached("UI", uiRoot)) {
        // Exactly one of the two controls is meant to be active, so one is usually inactive. They
        // are looked up below the UI's transform because FindCached() returns active objects only.
        const Ref<Transform> pedal = ui->transform()->Find("Controller/Right/Progressive");
        const Ref<Transform> button = ui->transform()->Find("Controller/Right/Button");
        if (pedal) pedal->gameObject()->SetActive(progressive);
        if (button) button->gameObject()->SetActive(!progressive);
        if (!pedal || !button) Missing("UI/Controller/Right", "movement controls");
    } else {
        Missing("UI", "movement controls");
    }
    // Done even when the on-screen controls were not found, so the input mode still follows the
    // setting.
    if (const Ref<VehicleInputSettingsRole> input = ControllerInput())
        input->SetProgressive(progressive);
    else
        Missing("truck input on UI/Controller", "movement");
}

void LoadSettings::SetController() {
    // Refreshed on the first load as well; only the sensitivity part below depends on firstLoad.
    if (auto* controls = WindowRole<ControlsWindowRole>("Controls"))
        controls->UpdateControls();
    else
        Missing("Controls window", "controls refresh");
    // The truck input reads the sensitivity itself when it starts.
    if (firstLoad) return;
    const Ref<VehicleInputSettingsRole> input = ControllerInput();
    if (!input) return Missing("truck input on UI/Controller", "steering sensitivity");
    // In steering wheel mode the sensitivity belongs to the wheel object, which is called without
    // a value; in the other modes the stored value goes straight to the truck input.
    if (input->steeringMode() != VehicleInputSettingsRole::SteeringMode::SteeringWheel) {
        input->SetSensitivity(Prefs::Sensitivity());
        return;
    }
    const Ref<Transform> wheelObject =
        RefCast<Component>(input)->transform()->Find("Left/SteeringWheel/Wheel");
    const Ref<SteeringWheelRole> wheel =
        wheelObject ? wheelObject->gameObject()->GetComponent<SteeringWheelRole>() : Ref<SteeringWheelRole>();
    if (wheel)
        wheel->SetSensitivity();
    else
        Missing("steering wheel", "steering sensitivity");
}

void LoadSettings::UpdateOpacity() {
    // Each pair is the window's lookup name and its label in the warning. "Controls window" is
    // also the label in SetController(), so when that one has already warned, the opacity step
    // stays quiet. The windows are handled separately, so a missing one does not hold back the
    // other.
    constexpr std::pair<std::string_view, std::string_view> Windows[] = {{"Controls", "Controls window"},
                                                                         {"Elements", "Elements window"}};
    for (const auto& [name, label] : Windows) {
        if (auto* window = WindowRole<OpacityWindowRole>(name))
            window->UpdateOpacity();
        else
            Missing(label, "opacity");
    }
}

void LoadSettings::SetClouds(std::string_view quality) {
    const int level = Level(quality);
    // An unknown text leaves the sky as it is. The check also guards the table index below:
    // "Medium" is level 1 and takes opacity 0.998.
    if (level < 0) return;
    constexpr float Opacity[] = {0.7f, 0.998f, 1.0f};
    if (const Ref<SkySettingsRole> sky = Sky())
        sky->SetCloudQuality(level, Opacity[level]);
    else
        Missing("sky", "clouds");
}

// Any text but "Off" turns hard shadows on, even one Level() does not know.
void LoadSettings::SetShadows(std::string_view quality) {
    const Ref<GameObject> object = FindCached("SkyDome/Light", sunObject);
    const Ref<Light> sun = object ? object->GetComponent<Light>() : Ref<Light>();
    if (sun)
        sun->shadows = quality == "Off" ? LightShadows::None : LightShadows::Hard;
    else
        Missing("SkyDome/Light", "shadows");
    // "Low", "Medium" and "High" give 1, 2 and 3 cascades. "Off" has no level, so the count keeps
    // its earlier value.
    if (const int level = Level(quality); level >= 0)
        QualitySettings::Pipeline().shadowCascadeCount = level + 1;
}

void LoadSettings::SetShadowResolution(std::string_view quality) {
    RenderPipelineState& pipeline = QualitySettings::Pipeline();
    // The fallback for a text without a level: the map size returns to 2048 while the shadow
    // distance stays unchanged. "High" replaces it with 4096 and sets the distance to 250.
    pipeline.mainLightShadowmapResolution = 2048;
    constexpr float Distance[] = {70.0f, 100.0f, 250.0f};
    constexpr int Resolution[] = {1024, 2048, 4096};
    if (const int level = Level(quality); level >= 0) {
        pipeline.shadowDistance = Distance[level];
        pipeline.mainLightShadowmapResolution = Resolution[level];
    }
}

void LoadSettings::LimitFps(int fps) {
    QualitySettingsState& values = QualitySettings::Values();
    // Either vertical sync or a fixed rate: 60 gives no sync and a target of 60, while 0 turns
    // sync on and sets the target to 300.
    values.vSyncCount = fps != 0 ? 0 : 1;
    values.targetFrameRate = fps != 0 ? fps : 300;
    // The frame loop paces by this one.
    Engine::SetTargetFrameRate(values.targetFrameRate);
}

void LoadSettings::SetTextureQualiy(std::string_view quality) {
    // The limit runs against the level: "High" gives 0, "Medium" 1 and "Low" 2, since a higher
    // limit drops more of the large mip levels.
    if (const int level = Level(quality); level >= 0)
        QualitySettings::Values().globalTextureMipmapLimit = 2 - level;
}

void LoadSettings::SetPostProcessing(int isOn) {
    // The camera and the sky each hold their own switch and are set independently, so one can be
    // missing without stopping the other. Only 1 counts as on.
    if (const Ref<Camera> camera = MainCamera()) camera->renderPostProcessing = isOn == 1;
    if (const Ref<SkySettingsRole> sky = Sky())
        sky->SetPostProcess(isOn == 1);
    else
        Missing("sky", "post-processing");
}

void LoadSettings::SetDynamicLights(int isOn) {
    const bool on = isOn == 1;
    const Ref<GameManager> manager = GameManager::Instance();
    const Ref<TruckRole> truck = manager ? manager->currentPlayer : Ref<TruckRole>();
    if (truck) {
        const Ref<Transform> root = RefCast<Component>(truck)->transform();
        const Ref<Transform> light = root->Find("Lights/Headlight/Light");
        // The qualified call bypasses virtual dispatch and runs Behaviour's own version, switching
        // the light component while its object stays active.
        if (const Ref<Light> headlight = light ? light->gameObject()->GetComponent<Light>() : Ref<Light>())
            headlight->Behaviour::SetEnabled(on);
        // The flares are switched child by child and the group objects keep their state. A truck
        // without one of these groups is passed over without a warning.
        for (const char* flares : {"Lights/Headlight/FlareHigh", "Lights/Headlight/FlareLow"})
            if (const Ref<Transform> group = root->Find(flares))
                for (int i = 0; i < group->childCount(); ++i) group->GetChild(i)->gameObject()->SetActive(on);
    } else {
        Missing("current truck", "headlights");
    }
    // Outside the truck branch, so the world's lights follow the setting even when no truck has
    // spawned.
    if (const Ref<WorldDetailRole> world = World())
        world->SetEnableRealLights(on);
    else
        Missing("world builder", "real lights");
}

void LoadSettings::SetSSAO(int isOn) {
    // The effect is chosen by renderer index: 1 for on, 0 for any other stored value.
    if (const Ref<Camera> camera = MainCamera()) camera->rendererIndex = isOn == 1 ? 1 : 0;
}

void LoadSettings::SetVegetationDensity(std::string_view quality) {
    const int level = Level(quality);
    if (level < 0) return;
    if (const Ref<WorldDetailRole> world = World())
        world->SetDetailQuality(level);
    else
        Missing("world builder", "vegetation density");
}

void LoadSettings::SetOpaqueRender(bool isOn) {
    const Ref<Camera> camera = MainCamera();
    if (!camera) return;
    // Changes only the main camera's own option, not the shared pipeline state.
    if (const Ref<CameraRenderOptions> options = camera->gameObject()->GetComponent<CameraRenderOptions>())
        options->requiresOpaqueTexture = isOn;
    else
        Missing("CameraRenderOptions on the main camera", "opaque texture");
}

// Keyed by `what` alone: once a missing "sky" is logged for the clouds, the same gap under
// post-processing is not logged again.
void LoadSettings::Missing(std::string_view what, std::string_view step) {
    // Checked before inserting: a repeated apply with the same gaps allocates nothing.
    if (reported.find(what) != reported.end()) return;
    reported.emplace(what);
    Log::Warning(Tag, "{0} is missing: {1} skipped", what, step);
}

void LoadSettings::Reflect(TypeBuilder<LoadSettings>& type) {
    // The two methods registered here are the ones that run a whole apply; the appliers for single
    // settings are not registered.
    type.Base<Behaviour>()
        .Field("minIntensity", &LoadSettings::minIntensity)
        .Field("maxIntensity", &LoadSettings::maxIntensity)
        .Field("minScatter", &LoadSettings::minScatter)
        .Field("maxScatter", &LoadSettings::maxScatter)
        .Field("firstLoad", &LoadSettings::firstLoad)
        .Field("inGame", &LoadSettings::inGame)
        .Field("cachedOrientation", &LoadSettings::cachedOrientation)
        .Method("Enabled", &LoadSettings::Enabled)
        .Method("ReloadSettings", &LoadSettings::ReloadSettings);
}

}  // namespace Orvex
