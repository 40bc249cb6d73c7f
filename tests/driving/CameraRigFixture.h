/*
 * Builds the scene that the camera tests share and offers short helpers to run it. SetUp() points
 * the stored preferences at a temporary folder, resets the engine, then creates the manager, the
 * truck and the rig in that order, because each step uses objects of the one before. The rig stays
 * inactive until a test calls Enable(), and after that Frames() is what moves time on. SpyMode
 * stands in for a camera mode and writes its calls into a list the test can compare.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "driving/NewVehicleCameraController.h"
#include "driving/OrbitArea.h"
#include "driving/VehicleViewConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

namespace Orvex {

// Records the operations the controller calls on a mode, in order.
class SpyMode : public CameraMode {
public:
    // In the initialisers the inner names are the parameters, so the string is moved from the
    // argument. The list is kept by reference and has to outlive the spy; several spies can share
    // one list to show their order relative to each other.
    explicit SpyMode(std::string name, std::vector<std::string>& calls)
        : name(std::move(name)), calls(calls) {}
    // Expected lists must match the spelling exactly: "Initialize" and "Reset" are capitalised,
    // while "enable", "update" and "disable" are not.
    void Initialize(Ref<Transform>) override { calls.push_back(name + ".Initialize"); }
    void OnEnable(Ref<Transform>, Ref<Transform>, Vector3) override { calls.push_back(name + ".enable"); }
    void Reset(Ref<Transform>, Ref<Transform>, Vector3) override { calls.push_back(name + ".Reset"); }
    void Update(Ref<Transform>, Ref<Transform>, Vector3, float deltaTime, float) override {
        calls.push_back(name + ".update");
        lastDeltaTime = deltaTime;
    }
    void OnDisable(Ref<Transform>, Ref<Transform>, Vector3) override { calls.push_back(name + ".disable"); }
    // Negative until the first Update(), so a frame time of zero can be told from no call at all.
    float lastDeltaTime = -1.0f;

private:
    std::string name;
    std::vector<std::string>& calls;
};

// A fresh engine with a game manager, a truck standing at the origin facing +z (a box collider of
// its own, a look-at point 2 m up) as the current truck, and the camera rig: a root with the
// controller and "Main Camera" below it, enabled by Enable() once the test has set it up.
class CameraRigTest : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 60.0f;

    void SetUp() override {
        // The test's name is part of the path, so tests with different names keep separate
        // folders.
        data = std::filesystem::temp_directory_path() /
               ("truckgame-cameras-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an interrupted earlier run may have left behind.
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Folders::SetPersistentData(data);
        // The folder must be set before the preferences are reopened, and the cache is cleared
        // after, so values of a previous test are not read again.
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        Engine::Reset();
        GameManager::SetLogSwitchOverridden(true);
        Debug::SetEnabled(true);
        SceneManager::SetActiveScene(SceneManager::CreateScene("Cameras"));
        // Listening starts before the manager and truck exist, so messages from building them are
        // collected as well.
        logId = Debug::AddListener(
            [this](const std::string& text, const std::string&, LogType) { logs.push_back(text); });
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        BuildTruck();
        BuildRig();
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture and must not outlive it. Removing it first
        // also keeps messages of the engine's reset out of logs.
        Debug::RemoveListener(logId);
        Engine::Reset();
        GameManager::SetLogSwitchOverridden(false);
        Debug::SetEnabled(true);
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        std::filesystem::remove_all(data);
    }

    void BuildTruck() {
        truckObject = GameObject::Create("Truck");
        const Ref<GameObject> chassis = GameObject::Create("Chassis", truckObject->transform());
        chassis->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
        // Centred 1.5 m up and 3 m high, the box stands on y = 0 and spans z from -3.5 to 3.5,
        // which puts the look-at point inside it.
        chassis->AddComponent<Physics::BoxCollider>()->SetSize({2.5f, 3.0f, 7.0f});
        truck = truckObject->AddComponent<VehicleController>();
        // Called after the chassis has its box, so that there is a collider to find.
        truck->FindColliders();
        lookAtPoint = GameObject::Create("LookAt", truckObject->transform())->transform();
        lookAtPoint->SetLocalPosition({0.0f, 2.0f, 0.0f});
        manager->currentPlayer = truck;
    }

    void BuildRig() {
        rigObject = GameObject::Create("Camera Rig");
        // Deactivated before the controller is added, so the controller does not start while its
        // camera and target are unset.
        rigObject->SetActive(false);
        const Ref<GameObject> cameraObject = GameObject::Create("Main Camera", rigObject->transform());
        cameraObject->SetTag("MainCamera");
        camera = cameraObject->AddComponent<Camera>();
        controller = rigObject->AddComponent<NewVehicleCameraController>();
        controller->camera = camera;
        controller->target = lookAtPoint;
        manager->cameraController = controller;
        manager->mainCamera = camera;
    }

    void Enable() { rigObject->SetActive(true); }
    Ref<Transform> rig() const { return rigObject->transform(); }

    // A static wall: a box of the given size centred at a point.
    static Ref<GameObject> Wall(Vector3 centre, Vector3 size) {
        const Ref<GameObject> wall = GameObject::Create("Wall");
        wall->transform()->SetPosition(centre);
        wall->AddComponent<Physics::BoxCollider>()->SetSize(size);
        return wall;
    }

    static void Frames(int count, float dt = Dt) {
        for (int i = 0; i < count; ++i) Engine::Tick(dt);
    }
    static void Press(KeyCode key) {
        Input::FeedKey(key, true);
        Frames(1);
        // The release is fed after the frame, so the engine first sees it in the next Frames()
        // call.
        Input::FeedKey(key, false);
    }
    bool Logged(const std::string& text) const {
        // Compares whole lines; part of a message does not count.
        for (const std::string& line : logs)
            if (line == text) return true;
        return false;
    }

    std::filesystem::path data;
    int logId = 0;
    // Neither SetUp() nor TearDown() empties this, so a test that rebuilds the fixture still finds
    // lines from its earlier passes.
    std::vector<std::string> logs;
    std::vector<std::string> calls;  // what spy modes were asked, in order (outlives the rig)
    Ref<GameManager> manager;
    Ref<GameObject> truckObject;
    Ref<VehicleController> truck;
    Ref<Transform> lookAtPoint;
    Ref<GameObject> rigObject;
    Ref<Camera> camera;
    Ref<NewVehicleCameraController> controller;
};

}  // namespace Orvex
