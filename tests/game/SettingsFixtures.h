/*
 * Builds a small scene in which the settings appliers, LoadSettings and QualityAdaption, can run
 * without the real game around them. The neighbours they write to are replaced by components that
 * implement the same role interfaces and record what they receive. A test derives from
 * SettingsWorldTest, calls BuildWorld() or just MakeInit(), lets the appliers work, and then reads
 * the recorded calls or the engine components through the fixture's members.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/CameraRenderOptions.h"
#include "engine/render/Light.h"
#include "engine/render/PerLayerCameraCulling.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "foundation/SteeringWheelRole.h"
#include "game/CameraModeRole.h"
#include "game/DriverHandsRole.h"
#include "game/GameManager.h"
#include "game/LoadSettings.h"
#include "game/QualityAdaption.h"
#include "game/SkySettingsRole.h"
#include "game/TruckRole.h"
#include "game/VehicleInputSettingsRole.h"
#include "game/WorldDetailRole.h"
#include "tests/game/GameFixtures.h"

namespace Orvex {

// Recording stand-ins of the neighbours the settings appliers write to.
class SettingsSky : public Behaviour, public SkySettingsRole {
public:
    // These lists grow with each call, so a test can check how often a setting was applied and in
    // what order, not just its last value.
    std::vector<std::pair<int, float>> clouds;
    std::vector<bool> postProcess;
    std::vector<std::string> rainDrops;
    void SetCloudQuality(int quality, float opacity) override { clouds.emplace_back(quality, opacity); }
    void SetPostProcess(bool isOn) override { postProcess.push_back(isOn); }
    // The view is copied into a std::string, so the record stays valid after the caller's text is
    // gone.
    void SetRainDrops(std::string_view quality) override { rainDrops.emplace_back(quality); }
};

class SettingsWorldDetail : public Behaviour, public WorldDetailRole {
public:
    std::vector<int> detail;
    std::vector<bool> realLights;
    void SetDetailQuality(int quality) override { detail.push_back(quality); }
    void SetEnableRealLights(bool on) override { realLights.push_back(on); }
    // Night mode and physics while loading are accepted but not recorded, so a test can't observe
    // them here.
    void SetEnableNightMode(bool) override {}
    void SetEnablePhysicsWhileLoading(bool) override {}
};

class SettingsInput : public Behaviour, public VehicleInputSettingsRole {
public:
    // Set by the test and returned by steeringMode(), so an applier can be run under each steering
    // mode.
    SteeringMode mode = SteeringMode::Button;
    std::vector<bool> progressive;
    std::vector<float> sensitivities;
    void SetProgressive(bool isProgressive) override { progressive.push_back(isProgressive); }
    SteeringMode steeringMode() const override { return mode; }
    void SetSensitivity(float sensitivity) override { sensitivities.push_back(sensitivity); }
};

class SettingsWheel : public Behaviour, public SteeringWheelRole {
public:
    // The role passes no value, so a count is the one thing there is to record.
    int calls = 0;
    void SetSensitivity() override { ++calls; }
};

class SettingsCameraMode : public Behaviour, public CameraModeRole {
public:
    // The test sets the mode here. SetMode() ignores its argument, so a call from the code under
    // test does not change what mode() returns.
    int current = 0;
    int mode() const override { return current; }
    void SetMode(const std::string&) override {}
    void SetFieldOfView(float) override {}
    void SetLockedOffset(Vector3) override {}
    std::string modeName() const override { return {}; }
};

// Both roles sit on one component, so the object given to the manager as current player also
// answers for the driver's hands. The truck stands still and has a fixed identity.
class SettingsTruck : public Behaviour, public TruckRole, public DriverHandsRole {
public:
    std::vector<bool> hands;
    float speedInKph() const override { return 0.0f; }
    void SetVehiclePhysicsPaused(bool) override {}
    std::string Brand() const override { return "Volvo"; }
    std::string Model() const override { return "FH"; }
    int Year() const override { return 2012; }
    void SetDriverHands(bool shown) override { hands.push_back(shown); }
};

// A small "World": the objects and neighbours the appliers look up, each reachable from the test.
class SettingsWorldTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    }
    // Both log switches are static and would carry over into the next test, so they are put back
    // before the base class cleans up.
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        Debug::SetEnabled(true);
        StoreTest::TearDown();
    }

    static Ref<GameObject> Child(Ref<GameObject> parent, const char* name) {
        return GameObject::Create(name, parent->transform());
    }

    // The object names, their nesting and the camera's tag are part of the contract: the appliers
    // look their targets up, so a changed name here leaves one of them without its target.
    void BuildWorld() {
        auto managerObject = GameObject::Create("GameManager");
        // The component is added while the object is inactive, so activation happens when
        // `manager` is already assigned.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        managerObject->SetActive(true);

        auto misc = GameObject::Create("Misc");
        volume = Child(misc, "PostProcess")->AddComponent<PostProcessVolume>();
        sun = Child(GameObject::Create("SkyDome"), "Light")->AddComponent<Light>();

        auto cameraObject = GameObject::Create("Main Camera");
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        culling = cameraObject->AddComponent<PerLayerCameraCulling>();
        // Only entries 1 and 4 hold a distance, so a test can tell how entries with a distance and
        // entries of zero are treated.
        culling->distances = {0.0f, 400.0f, 0.0f, 0.0f, 1000.0f};
        options = cameraObject->AddComponent<CameraRenderOptions>();

        sky = GameObject::Create("Sky")->AddComponent<SettingsSky>();
        world = GameObject::Create("WorldBuilder")->AddComponent<SettingsWorldDetail>();

        auto ui = GameObject::Create("UI");
        auto controller = Child(ui, "Controller");
        input = controller->AddComponent<SettingsInput>();
        auto right = Child(controller, "Right");
        progressivePedal = Child(right, "Progressive");
        buttonPedal = Child(right, "Button");
        wheel =
            Child(Child(Child(controller, "Left"), "SteeringWheel"), "Wheel")->AddComponent<SettingsWheel>();
        Child(ui, "Guages");

        truck = GameObject::Create("Truck")->AddComponent<SettingsTruck>();
        auto headlight = Child(Child(truck->gameObject(), "Lights"), "Headlight");
        headlightLight = Child(headlight, "Light")->AddComponent<Light>();
        // Only the glow of the high flare is kept in a member; the low one exists in the scene and
        // has to be found by its path.
        flare = Child(Child(headlight, "FlareHigh"), "Glow");
        Child(Child(headlight, "FlareLow"), "Glow");
        // The manager must already exist at this point, which is why it is built first.
        manager->currentPlayer = truck;
        cameraMode = GameObject::Create("CameraController")->AddComponent<SettingsCameraMode>();
        manager->cameraController = cameraMode;
        // Comes last, so the appliers are created when everything they look up is in place.
        MakeInit(misc);
    }

    // Called without an argument it makes its own "Misc", which gives the appliers a scene with
    // none of the neighbours. BuildWorld() passes its own so that "Init" and "PostProcess" share
    // one parent.
    void MakeInit(Ref<GameObject> misc = {}) {
        auto init = Child(misc ? misc : GameObject::Create("Misc"), "Init");
        settings = init->AddComponent<LoadSettings>();
        adaption = init->AddComponent<QualityAdaption>();
    }

    // These stay null until BuildWorld() runs; MakeInit() alone fills just `settings` and
    // `adaption`.
    Ref<GameManager> manager;
    Ref<PostProcessVolume> volume;
    Ref<Light> sun, headlightLight;
    Ref<Camera> camera;
    Ref<PerLayerCameraCulling> culling;
    Ref<CameraRenderOptions> options;
    Ref<SettingsSky> sky;
    Ref<SettingsWorldDetail> world;
    Ref<SettingsInput> input;
    Ref<SettingsWheel> wheel;
    Ref<GameObject> progressivePedal, buttonPedal, flare;
    Ref<SettingsTruck> truck;
    Ref<SettingsCameraMode> cameraMode;
    Ref<LoadSettings> settings;
    Ref<QualityAdaption> adaption;
};

}  // namespace Orvex
