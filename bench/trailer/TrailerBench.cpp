// A coupled trailer behind a test truck at 70 km/h, braking, in the rain, with its sounds:
// - CoupledFrame: a frame with the trailer's component at work (steer, running sounds, and the
//   0.5 s roll and dirt step every 30th frame);
// - CoupledFrameWithoutController: the same frame with the component disabled;
// - KingpinOffset: the coupling branch's offset of the fifth wheel from the kingpin;
// - TwoTransformReads: the position and rotation reads of the same two transforms alone.
#include <benchmark/benchmark.h>

#include "GameTypes.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleJoint.h"
#include "engine/vehicle/VehicleWheel.h"
#include "game/GameManager.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"

namespace {

using namespace Orvex;

// Thirty of these frames make up the 0.5 s between two roll and dirt steps.
constexpr float Frame = 1.0f / 60.0f;

// Gives the root a body and four wheels at x ±1 m and z ±2 m. The wheels are handed over in the
// order they are made: the pair at z = 2 first, and x = -1 before x = 1 in each pair.
Ref<VehiclePhysics::Vehicle> Vehicle4(const Ref<GameObject>& root, float mass) {
    Ref<Physics::Rigidbody> body = root->AddComponent<Physics::Rigidbody>();
    (void)body->SetMass(mass);
    // A kinematic body isn't moved by forces or gravity, so no ground is needed under the wheels.
    body->SetIsKinematic(true);
    std::vector<Ref<VehiclePhysics::VehicleWheel>> wheels;
    for (float z : {2.0f, -2.0f})
        for (float x : {-1.0f, 1.0f}) {
            Ref<GameObject> wheel = GameObject::Create("Wheel", root->transform());
            wheel->transform()->SetLocalPosition({x, 0.5f, z});
            wheels.push_back(wheel->AddComponent<VehiclePhysics::VehicleWheel>());
        }
    Ref<VehiclePhysics::Vehicle> vehicle = root->AddComponent<VehiclePhysics::Vehicle>();
    (void)vehicle->SetWheelColliders(wheels);
    return vehicle;
}

struct Rig {
    Ref<VehicleController> truck;
    Ref<TrailerController> trailer;
    Ref<Transform> kingpin, fifthWheel;
};

// Builds truck, manager and trailer from bare objects, couples them and runs one second of frames
// before returning. Each benchmark calls it afresh, and the reset at its top means a rig from an
// earlier call must no longer be used.
Rig BuildRig() {
    Engine::Reset();
    Debug::SetEnabled(false);
    RegisterGameTypes();
    SceneManager::SetActiveScene(SceneManager::CreateScene("World"));
    Rig rig;
    Ref<GameObject> truck = GameObject::Create("Truck");
    Vehicle4(truck, 18000.0f);
    Ref<GameObject> pivots = GameObject::Create("Pivots", truck->transform());
    rig.fifthWheel =
        GameObject::Create("TrailerAnchor", GameObject::Create("Anchors", pivots->transform())->transform())
            ->transform();
    // The kingpin gets z = 5 on the trailer below, so with both points together and the vehicles
    // in line the trailer's origin lies at -2 - 5 = -7 m from the truck's.
    rig.fifthWheel->SetLocalPosition({0.0f, 1.2f, -2.0f});
    truck->SetActive(false);
    rig.truck = truck->AddComponent<VehicleController>();
    truck->SetActive(true);
    // The truck only supplies state here: its component stays off, and the speed, brake and engine
    // fields are written by hand further down.
    rig.truck->SetEnabled(false);
    Ref<GameObject> managerObject = GameObject::Create("Game Manager");
    managerObject->SetActive(false);
    Ref<GameManager> manager = managerObject->AddComponent<GameManager>();
    // Assigned while the object is inactive, so the player is already in place when the manager
    // becomes active.
    manager->currentPlayer = rig.truck;
    managerObject->SetActive(true);

    Ref<GameObject> trailer = GameObject::Create("Trailer");
    // Stays inactive until the joint, pivots, colliders and sounds are complete, so the trailer's
    // component never becomes active on a half-built hierarchy.
    trailer->SetActive(false);
    Vehicle4(trailer, 20000.0f);
    Ref<GameObject> tPivots = GameObject::Create("Pivots", trailer->transform());
    rig.kingpin = GameObject::Create("Anchor", tPivots->transform())->transform();
    rig.kingpin->SetLocalPosition({0.0f, 1.2f, 5.0f});
    GameObject::Create("CoM", tPivots->transform());
    trailer->AddComponent<VehiclePhysics::VehicleJoint>()->SetAnchor(rig.kingpin);
    GameObject::Create("Brace", trailer->transform());
    GameObject::Create("ParkCollider", GameObject::Create("Collider", trailer->transform())->transform())
        ->AddComponent<Physics::BoxCollider>()
        ->SetSize({2.5f, 4.0f, 13.0f});
    // The sounds, as the template gives them.
    Ref<GameObject> sound = GameObject::Create("Sound", trailer->transform());
    for (const char* name : {"Chain", "Swing"}) {
        Ref<AudioSource> source = GameObject::Create(name, sound->transform())->AddComponent<AudioSource>();
        source->loop = true;
        source->playOnAwake = false;
        source->clip = AudioClip::Create(name, 1.0f);
    }
    Ref<GameObject> brake = GameObject::Create("BrakeTemplate", sound->transform());
    brake->AddComponent<AudioSource>()->playOnAwake = false;
    brake->SetActive(false);
    Ref<TrailerAudio> audio = sound->AddComponent<TrailerAudio>();
    audio->_brakePressed = {AudioClip::Create("Puff", 0.3f)};
    audio->_bounce = {AudioClip::Create("Bounce", 0.3f)};
    audio->_bounceMid = {AudioClip::Create("BounceMid", 0.3f)};
    rig.trailer = trailer->AddComponent<TrailerController>();
    rig.trailer->trailerAudio = audio;
    trailer->SetActive(true);
    // The newly activated components get one frame before the truck's state is set and the trailer
    // is connected.
    Engine::Tick(Frame);
    rig.truck->engineWorking = 1;
    rig.truck->speedInKphValue = 70.0f;
    // Both speed fields are written and must agree: 70 km/h / 3.6 is about 19.4 m/s.
    rig.truck->speed = 70.0f / 3.6f;
    rig.truck->brake = 0.3f;
    rig.trailer->Connect();
    rig.trailer->isRaining = true;
    // The truck keeps its default rotation, so this yaw puts a 12 degree bend between the two and
    // the steering has an angle to work with.
    rig.trailer->transform()->SetRotation(Quaternion::Euler(0.0f, 12.0f, 0.0f));
    // One untimed second, long enough for two of the 0.5 s steps to pass before measuring starts.
    for (int i = 0; i < 60; ++i) Engine::Tick(Frame);
    return rig;
}

// The time per iteration is a mean, so the step of every 30th frame is spread over all frames and
// doesn't show as a peak. The angle counter is read before the reset and shows the bend that the
// component held at the end.
void CoupledFrame(benchmark::State& state) {
    const Rig rig = BuildRig();
    for (auto _ : state) Engine::Tick(Frame);
    state.counters["angle"] = rig.trailer->angle;
    Engine::Reset();
}

void CoupledFrameWithoutController(benchmark::State& state) {
    const Rig rig = BuildRig();
    // Switched off only after the rig has settled, so both frame benchmarks start from the same
    // coupled state and their difference is the component's own cost.
    rig.trailer->SetEnabled(false);
    for (auto _ : state) Engine::Tick(Frame);
    Engine::Reset();
}

// No frame runs inside the loop, so the transforms stand still and each iteration computes the
// same offset.
void KingpinOffset(benchmark::State& state) {
    const Rig rig = BuildRig();
    const Transform& kingpin = *rig.kingpin;
    const Transform& fifthWheel = *rig.fifthWheel;
    for (auto _ : state) benchmark::DoNotOptimize(TrailerController::KingpinOffset(kingpin, fifthWheel));
    Engine::Reset();
}

// Serves as the floor for KingpinOffset: whatever that takes beyond these four reads is its own
// arithmetic.
void TwoTransformReads(benchmark::State& state) {
    const Rig rig = BuildRig();
    const Transform& kingpin = *rig.kingpin;
    const Transform& fifthWheel = *rig.fifthWheel;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kingpin.position());
        benchmark::DoNotOptimize(kingpin.rotation());
        benchmark::DoNotOptimize(fifthWheel.position());
        benchmark::DoNotOptimize(fifthWheel.rotation());
    }
    Engine::Reset();
}

}  // namespace

BENCHMARK(CoupledFrame);
BENCHMARK(CoupledFrameWithoutController);
BENCHMARK(KingpinOffset);
BENCHMARK(TwoTransformReads);

BENCHMARK_MAIN();
