/*
 * Times two settings paths against direct versions of the same work: applying the stored settings
 * to a scene, and storing the values of a slider drag. MakeWorld builds the scene that
 * LoadSettings works on, and DirectWrites makes the corresponding reads and writes by hand through
 * the handles in World. BloomDrag and RawStoreWrites send the same hundred values to the store,
 * with and without the settings window. Each benchmark declares its TempStore first, so the
 * preferences are opened on an empty folder before anything reads them and the folder is deleted
 * last.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/CameraRenderOptions.h"
#include "engine/render/Light.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/QualitySettings.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/OrientationHandler.h"
#include "foundation/Prefs.h"
#include "foundation/UIWindowManager.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "game/SettingsMenuWindow.h"
#include "game/SkySettingsRole.h"
#include "game/WorldDetailRole.h"

using namespace Orvex;

namespace {

// A temporary data folder for the store, removed at the end.
class TempStore {
public:
    TempStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-bench-XXXXXX").string();
        // The folder member is filled only when the directory was made, so after a failure the
        // destructor has an empty path and removes nothing.
        if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
        Folders::SetPersistentData(folder);
        PlayerPrefs::Reopen();
    }
    ~TempStore() {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

private:
    std::filesystem::path folder;
};

// The sky and world builder as the world folder will provide them: they take the values.
class BenchSky final : public Behaviour, public SkySettingsRole {
public:
    // Only the cloud quality is kept; the post-processing and rain calls are accepted and dropped,
    // so the sky adds next to nothing to the timing.
    int quality = 0;
    void SetCloudQuality(int q, float) override { quality = q; }
    void SetPostProcess(bool) override {}
    void SetRainDrops(std::string_view) override {}
};
class BenchWorld final : public Behaviour, public WorldDetailRole {
public:
    bool lights = false;
    void SetDetailQuality(int) override {}
    void SetEnableRealLights(bool on) override { lights = on; }
};

// Handles to the objects that DirectWrites changes itself. LoadSettings is not given them.
struct World {
    Ref<LoadSettings> settings;
    Ref<Camera> camera;
    Ref<Light> sun;
    Ref<PostProcessVolume> volume;
    Ref<PerLayerCameraCulling> culling;
    Ref<CameraRenderOptions> options;
    Ref<GameObject> pedal, button;
};

// Nothing is assigned to LoadSettings here, so the scene offers it only names, tags, parents and
// component types to go by. Changing any of these can change how much work Enabled measures.
World MakeWorld() {
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    World w;
    auto managerObject = GameObject::Create("GameManager");
    managerObject->SetActive(false);
    managerObject->AddComponent<GameManager>();
    managerObject->SetActive(true);
    GameObject::Create("UIWindowManager")->AddComponent<UIWindowManager>();
    GameObject::Create("OrientationHandler")->AddComponent<OrientationHandler>();
    GameObject::Create("Sky")->AddComponent<BenchSky>();
    GameObject::Create("WorldBuilder")->AddComponent<BenchWorld>();
    auto misc = GameObject::Create("Misc");
    w.volume = GameObject::Create("PostProcess", misc->transform())->AddComponent<PostProcessVolume>();
    w.sun = GameObject::Create("Light", GameObject::Create("SkyDome")->transform())->AddComponent<Light>();
    auto cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    w.camera = cameraObject->AddComponent<Camera>();
    w.culling = cameraObject->AddComponent<PerLayerCameraCulling>();
    // Ten entries indexed by layer: layer 0 gets 1500, layer 9 gets 2500 and the eight between
    // stay at 0.
    w.culling->distances = {1500.0f, 0, 0, 0, 0, 0, 0, 0, 0, 2500.0f};
    w.options = cameraObject->AddComponent<CameraRenderOptions>();
    auto ui = GameObject::Create("UI");
    // The inner object is created first, which gives the path UI/Controller/Right. The pedal and
    // button objects below hang from it.
    auto right = GameObject::Create("Right", GameObject::Create("Controller", ui->transform())->transform());
    w.pedal = GameObject::Create("Progressive", right->transform());
    w.button = GameObject::Create("Button", right->transform());
    GameObject::Create("Guages", ui->transform());
    // Created last, when the objects it is to configure are already in the scene.
    w.settings = GameObject::Create("Init", misc->transform())->AddComponent<LoadSettings>();
    return w;
}

void Enabled(benchmark::State& state) {
    TempStore store;
    Debug::SetEnabled(false);  // the missing truck and controls warn once; keep the log out of the timing
    World w = MakeWorld();
    // An untimed first call takes the one-time work and warnings, so the loop measures repeated
    // application to a scene already set up.
    w.settings->Enabled();
    for (auto _ : state) {
        w.settings->Enabled();
        benchmark::DoNotOptimize(w.volume->bloom.intensity);
    }
    // The log switch is process-wide, so it is turned back on for the benchmarks that follow.
    Debug::SetEnabled(true);
    Engine::Reset();
}
BENCHMARK(Enabled)->Unit(benchmark::kMicrosecond);

// The same reads of the store and writes of engine state, made directly.
void DirectWrites(benchmark::State& state) {
    TempStore store;
    World w = MakeWorld();
    for (auto _ : state) {
        const float scale = Prefs::RenderScale();
        const float resolution = Prefs::Resolution();
        QualitySettings::Pipeline().renderScale = scale;
        // Follows the render scale but stays between 0.5 and 1: scale 1 gives 0.77, scale 0.5
        // gives 0.385 and is raised to 0.5, and scale 2 gives 1.54 and is cut to 1. The refresh
        // comes after the new multiplier so that it works with it.
        w.culling->distanceMultiplier = std::clamp(scale * 0.77f, 0.5f, 1.0f);
        w.culling->Refresh();
        w.camera->farClipPlane = 2500.0f;
        // The scale term runs from 0 at scale 0.5 to 0.5 at scale 2, and a resolution below 1
        // takes some intensity away. With scale 1, resolution 1 and a stored bloom of 0 the result
        // is 1.7 + 0.167, about 1.87.
        w.volume->bloom.intensity =
            1.7f + Prefs::BloomIntensity() + 0.5f * (scale - 0.5f) / 1.5f - 0.4f * (1.0f - resolution);
        // Same shape with smaller weights: scale 1 at full resolution gives about 0.653, and
        // resolution 0.5 lowers that by 0.06. Both bloom values are set before the volume stack is
        // updated.
        w.volume->bloom.scatter = 0.63f + 0.07f * (scale - 0.5f) / 1.5f - 0.12f * (1.0f - resolution);
        w.options->UpdateVolumeStack();
        const bool progressive = Prefs::Movement() == 1;
        // The two controls exclude each other: movement 1 shows the progressive pedal, and any
        // other value shows the button.
        w.pedal->SetActive(progressive);
        w.button->SetActive(!progressive);
        w.sun->shadows = Prefs::ShadowQuality() == "Off" ? LightShadows::None : LightShadows::Hard;
        QualitySettings::Pipeline().shadowCascadeCount = 3;
        QualitySettings::Pipeline().mainLightShadowmapResolution =
            Prefs::ShadowResolution() == "High" ? 4096 : 2048;
        // This value is read but has no write beside it, so DoNotOptimize keeps the read in the
        // measurement. The dynamic lights and orientation reads below are handled the same way.
        benchmark::DoNotOptimize(Prefs::CloudsQuality());
        const int fps = Prefs::LimitFps();
        // A limit of 0 means no limit was chosen: vertical sync goes on and the target is 300. A
        // limit of 60 turns vertical sync off and makes 60 the target.
        QualitySettings::Values().vSyncCount = fps != 0 ? 0 : 1;
        QualitySettings::Values().targetFrameRate = fps != 0 ? fps : 300;
        // "High" keeps the full texture size; any other value skips the largest mip level.
        QualitySettings::Values().globalTextureMipmapLimit = Prefs::TextureQuality() == "High" ? 0 : 1;
        w.camera->renderPostProcessing = Prefs::PostProcessing() == 1;
        benchmark::DoNotOptimize(Prefs::DynamicLights());
        w.camera->rendererIndex = Prefs::SSAO() == 1 ? 1 : 0;
        benchmark::DoNotOptimize(Prefs::Orientation());
        benchmark::DoNotOptimize(w.volume->bloom.intensity);
    }
    Engine::Reset();
}
BENCHMARK(DirectWrites)->Unit(benchmark::kMicrosecond);

// A drag of the settings window's bloom slider: 100 steps through its handler, each storing the
// bloom and the "Custom" preset (an unchanged value, so the store writes the bloom only).
void BloomDrag(benchmark::State& state) {
    TempStore store;
    Engine::Reset();
    const Ref<GameObject> object = GameObject::Create("Settings");
    // The object is left inactive for the whole benchmark. The slider's handler is called
    // directly, with no slider or frame behind it.
    object->SetActive(false);
    const Ref<SettingsMenuWindow> window = object->AddComponent<SettingsMenuWindow>();
    window->SetEnabled(true);
    for (auto _ : state)
        for (int step = 0; step < 100; ++step) window->SetBloomIntensity(static_cast<float>(step) / 100.0f);
    Engine::Reset();
}
BENCHMARK(BloomDrag)->Unit(benchmark::kMicrosecond);

// Writes the same values as BloomDrag, 0.00 to 0.99, straight to the store. Neighbouring values
// differ, and so do the last of one pass and the first of the next, so no write repeats the value
// already stored.
void RawStoreWrites(benchmark::State& state) {
    TempStore store;
    for (auto _ : state)
        for (int step = 0; step < 100; ++step)
            PlayerPrefs::SetFloat("BLOOM_INTENSITY", static_cast<float>(step) / 100.0f);
}
BENCHMARK(RawStoreWrites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
