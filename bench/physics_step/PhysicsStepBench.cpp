// One fixed step of 200 dynamic boxes on a plane and 10 four-wheel vehicles on wheel colliders:
// the engine's step (a frame of one fixed step through Engine::Tick, with its syncing and
// callbacks) beside a bare Bullet world of the same bodies stepped directly, in the same run.
// Budget: the engine's step within 1.3x of the bare one.
//
// "Resting" lets the boxes fall asleep as they do in a game; "Awake" wakes every box before
// each step, so the solver works on all of them every time.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/physics_step/BareBulletWorld.h"
#include "bench/physics_step/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

using namespace PhysicsStepScene;

namespace {

std::vector<Ref<Physics::Rigidbody>> BuildEngineScene() {
    Engine::Reset();
    auto ground = GameObject::Create("Ground");
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<Physics::BoxCollider>()->SetSize({200, 1, 200});
    std::vector<Ref<Physics::Rigidbody>> boxes;
    for (int i = 0; i < Boxes; ++i) {
        auto box = GameObject::Create("Box");
        box->transform()->SetPosition(BoxPosition(i));
        auto body = box->AddComponent<Physics::Rigidbody>();
        body->SetMass(BoxMass);
        box->AddComponent<Physics::BoxCollider>()->SetSize(Vector3::one * BoxSize);
        boxes.push_back(body);
    }
    for (int i = 0; i < Vehicles; ++i) {
        auto chassis = GameObject::Create("Vehicle");
        chassis->transform()->SetPosition(VehiclePosition(i));
        chassis->AddComponent<Physics::Rigidbody>()->SetMass(ChassisMass);
        chassis->AddComponent<Physics::BoxCollider>()->SetSize(ChassisSize);
        for (int w = 0; w < 4; ++w) {
            auto wheel =
                GameObject::Create("Wheel", chassis->transform())->AddComponent<Physics::WheelCollider>();
            wheel->SetCenter(WheelPoint(w));
            wheel->SetRadius(WheelRadius);
            wheel->SetSuspensionDistance(SuspensionTravel);
            wheel->SetSuspensionSpring({Spring, Damper, 0.5f});
        }
    }
    return boxes;
}

constexpr int WarmUpSteps = 50;

void EngineStep(benchmark::State& state, bool wake) {
    const auto boxes = BuildEngineScene();
    for (int i = 0; i < WarmUpSteps; ++i) Engine::Tick(StepSeconds);
    for (auto _ : state) {
        if (wake)
            for (const auto& body : boxes) body->WakeUp();
        Engine::Tick(StepSeconds);
    }
    int asleep = 0;
    for (const auto& body : boxes) asleep += body->IsSleeping() ? 1 : 0;
    state.counters["boxes_asleep"] = asleep;
    Engine::Reset();
}

void BareStep(benchmark::State& state, bool wake) {
    BareBulletWorld world;
    for (int i = 0; i < WarmUpSteps; ++i) world.Step();
    for (auto _ : state) {
        if (wake) world.WakeBoxes();
        world.Step();
    }
    state.counters["boxes_asleep"] = world.BoxesAsleep();
}

void BM_EngineStepResting(benchmark::State& state) {
    EngineStep(state, false);
}
void BM_BareBulletStepResting(benchmark::State& state) {
    BareStep(state, false);
}
void BM_EngineStepAwake(benchmark::State& state) {
    EngineStep(state, true);
}
void BM_BareBulletStepAwake(benchmark::State& state) {
    BareStep(state, true);
}

}  // namespace

BENCHMARK(BM_BareBulletStepResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStepResting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBulletStepAwake)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStepAwake)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
