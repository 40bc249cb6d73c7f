// The camera rig's pull-in steps: the orbit mode's frame step and the chase mode's frame step, each
// with collisions on, beside the truck's sphere cast alone with the arguments that step passes.
// The rig is the world scene's (controller, main camera below it, collisions against every layer
// but the ignore-raycast one), around a truck with its own box collider and a wall behind it.
// Budget: each step within 1.3x of its cast alone.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "driving/NewVehicleCameraController.h"
#include "engine/core/Mathf.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

using namespace Orvex;

namespace {

// The parts of the built scene that the benchmarks reach for, so that none has to search for them.
struct Rig {
    Ref<VehicleController> truck;
    Ref<Transform> target;
    Ref<NewVehicleCameraController> controller;
    Ref<Camera> camera;
};

// Builds a fresh scene with the rig in the given mode and lets it run for two seconds. Each
// benchmark calls it once before its timed loop, so a step and its lone cast start from the same
// set-up.
Rig Build(NewVehicleCameraController::Mode mode) {
    // A static set by a lambda: the folder is made on the first call only, however many benchmarks
    // build a rig.
    static const std::filesystem::path data = [] {
        const auto folder = std::filesystem::temp_directory_path() / "truckgame-camera-rig-bench";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    // The folder has to be set before the preferences are reopened, so that they open there and
    // not in the player's own data.
    Folders::SetPersistentData(data);
    PlayerPrefs::Reopen();
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Cameras"));
    Rig rig;
    const Ref<GameManager> manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
    const Ref<GameObject> truck = GameObject::Create("Truck");
    const Ref<GameObject> chassis = GameObject::Create("Chassis", truck->transform());
    chassis->transform()->SetLocalPosition({0.0f, 1.5f, 0.0f});
    // The box reaches from the ground to 3 high and 3.5 to either end, so the look-at point below,
    // 2 up, lies inside it. A cast from there starts within the truck's own collider.
    chassis->AddComponent<Physics::BoxCollider>()->SetSize({2.5f, 3.0f, 7.0f});
    rig.truck = truck->AddComponent<VehicleController>();
    // Must follow the chassis collider, or there would be none to find.
    rig.truck->FindColliders();
    rig.target = GameObject::Create("LookAt", truck->transform())->transform();
    rig.target->SetLocalPosition({0.0f, 2.0f, 0.0f});
    manager->currentPlayer = rig.truck;
    const Ref<GameObject> wall = GameObject::Create("Wall");
    wall->transform()->SetPosition({0.0f, 2.0f, -7.0f});
    // One unit thick around z = -7, so the near face is at z = -6.5, three units behind the
    // truck's rear at -3.5.
    wall->AddComponent<Physics::BoxCollider>()->SetSize({20.0f, 30.0f, 1.0f});
    const Ref<GameObject> root = GameObject::Create("Camera Rig");
    // Kept inactive while the fields are filled in, so the controller does not start without its
    // camera, target and mode.
    root->SetActive(false);
    const Ref<GameObject> cameraObject = GameObject::Create("Main Camera", root->transform());
    rig.camera = cameraObject->AddComponent<Camera>();
    rig.controller = root->AddComponent<NewVehicleCameraController>();
    rig.controller->camera = rig.camera;
    rig.controller->target = rig.target;
    rig.controller->requestedMode = mode;
    manager->cameraController = rig.controller;
    root->SetActive(true);
    // 120 frames of 1/60 s are two seconds, which gives the camera time to reach its place before
    // anything is timed.
    for (int i = 0; i < 120; ++i) Engine::Tick(1.0f / 60.0f);
    return rig;
}

void TouchOrbitStep(benchmark::State& state) {
    Rig rig = Build(NewVehicleCameraController::Mode::TouchOrbit);
    const Ref<Transform> self = rig.controller->transform();
    // Calls the mode's update directly instead of ticking the engine, so the rest of the scene
    // stays out of the time.
    for (auto _ : state)
        rig.controller->touchOrbit.Update(self, rig.target, Vector3::zero, 1.0f / 60.0f, 0.0f);
    Engine::Reset();
}

// Works out the cast's arguments once, from the settled rig, so that the loop times nothing but
// the cast.
void TouchOrbitCastAlone(benchmark::State& state) {
    Rig rig = Build(NewVehicleCameraController::Mode::TouchOrbit);
    const Ref<Transform> self = rig.controller->transform();
    const Vector3 pivot = rig.target->position();
    // From the look-at point back towards the camera, against its view.
    const Vector3 direction = -self->forward();
    const float nearClip = rig.camera->nearClipPlane;
    // Half the height of the near plane plus a margin of 0.05. With a near plane at 0.3 and a
    // field of view of 60 degrees that is 0.3 * 0.577 + 0.05, about 0.22.
    const float radius = nearClip * Mathf::Tan(rig.camera->fieldOfView() * 0.5f * Mathf::Deg2Rad) + 0.05f;
    const float distance = rig.controller->touchOrbit.m_orbitDistance - nearClip;
    const int mask = rig.controller->collisionMask.value;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.truck->SphereRaycastOthers(pivot, direction, radius, distance, mask));
    Engine::Reset();
}

void SmoothFollowStep(benchmark::State& state) {
    Rig rig = Build(NewVehicleCameraController::Mode::SmoothFollow1);
    const Ref<Transform> self = rig.controller->transform();
    for (auto _ : state)
        rig.controller->smoothFollow1.Update(self, rig.target, Vector3::zero, 1.0f / 60.0f, 0.0f);
    Engine::Reset();
}

void SmoothFollowCastAlone(benchmark::State& state) {
    Rig rig = Build(NewVehicleCameraController::Mode::SmoothFollow1);
    const CameraSmoothFollow& follow = rig.controller->smoothFollow1;
    // The look point sits a share of the camera's height above the target: a height of 4 and a
    // ratio of 0.5 put it 2 above.
    const Vector3 lookPoint = rig.target->position() + Vector3::up * follow.height * follow.viewHeightRatio;
    // The camera's place without a wall: straight behind the truck, which faces +z, and `height`
    // above the target.
    const Vector3 wanted(0.0f, rig.target->position().y + follow.height,
                         rig.target->position().z - follow.distance);
    const Vector3 v = wanted - lookPoint;
    const float nearClip = rig.camera->nearClipPlane;
    // The same near-plane radius as in the orbit cast, but with a margin of 0.1.
    const float radius = nearClip * Mathf::Tan(rig.camera->fieldOfView() * 0.5f * Mathf::Deg2Rad) + 0.1f;
    const int mask = rig.controller->collisionMask.value;
    for (auto _ : state)
        benchmark::DoNotOptimize(rig.truck->SphereRaycastOthers(lookPoint, v.Normalized(), radius,
                                                                v.Magnitude() - nearClip, mask));
    Engine::Reset();
}

}  // namespace

// Each step is registered next to its lone cast, so the two times to compare are printed together.
BENCHMARK(TouchOrbitStep);
BENCHMARK(TouchOrbitCastAlone);
BENCHMARK(SmoothFollowStep);
BENCHMARK(SmoothFollowCastAlone);
BENCHMARK_MAIN();
