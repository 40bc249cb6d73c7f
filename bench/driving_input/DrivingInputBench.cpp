// One frame of the player's controls: the truck input (Buttons scheme, portrait, brake held,
// steering right) and the cab panel (a turn signal blinking, its cancelling check on this frame)
// for a truck, beside a plain loop of the same move-toward steps and standard-input writes on the
// same objects. The counter "allocs" is the heap allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/sync_blocks/AllocationCounter.h"
#include "driving/UIButtons.h"
#include "driving/VehicleInput.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/vehicle/StandardInput.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/VehicleToolkit.h"
#include "foundation/Prefs.h"
#include "game/GameManager.h"
#include "truck/VehicleController.h"

using namespace Orvex;

namespace {

// The frame steps, callable by the benchmark.
class SteppedInput : public VehicleInput {
public:
    using VehicleInput::Update;
};
class SteppedButtons : public UIButtons {
public:
    using UIButtons::Update;
};

// Handles to the parts the benchmarks drive: InputFrame steps the two components, while
// PlainInputLoop writes to standardInput directly.
struct Controls {
    Ref<VehicleController> truck;
    Ref<VehiclePhysics::StandardInput> standardInput;
    Ref<SteppedInput> input;
    Ref<SteppedButtons> buttons;
};

// Builds the same starting state for both benchmarks. The order matters: storage and preferences
// come first, then the truck, then the panel, then the spawn event, and the held controls last.
Controls Build() {
    // A static initialiser, so the folder is created once per process however often the benchmark
    // library calls Build.
    static const std::filesystem::path data = [] {
        const auto folder = std::filesystem::temp_directory_path() / "truckgame-driving-input-bench";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    // The data folder is switched before the preferences are reopened, and the control settings
    // are written only after both.
    Folders::SetPersistentData(data);
    PlayerPrefs::Reopen();
    Engine::Reset();
    SceneManager::SetActiveScene(SceneManager::CreateScene("Controls"));
    Prefs::SetOrientation(1);
    Prefs::SetControl(int(Enums::Control::Buttons));
    Controls controls;
    const Ref<GameObject> managerObject = GameObject::Create("GameManager");
    const Ref<GameManager> manager = managerObject->AddComponent<GameManager>();

    const Ref<GameObject> truck = GameObject::Create("Truck");
    (void)truck->AddComponent<Physics::Rigidbody>()->SetMass(18000.0f);
    truck->AddComponent<VehiclePhysics::Vehicle>();
    controls.standardInput = truck->AddComponent<VehiclePhysics::StandardInput>();
    truck->AddComponent<VehiclePhysics::VehicleToolkit>();
    // Creates each path one segment at a time, reusing children that exist. "Lights/Rear" makes
    // two objects, "Lights/Indicator/Left" finds Lights and adds two, and "Lights/Indicator/Right"
    // adds only Right, five in all.
    for (const char* path : {"Lights/Rear", "Lights/Indicator/Left", "Lights/Indicator/Right"}) {
        Ref<Transform> at = truck->transform();
        std::string rest = path;
        while (!rest.empty()) {
            // On the last segment cut is npos, so substr takes the whole rest, which then becomes
            // empty and ends the loop.
            const std::size_t cut = rest.find('/');
            const std::string name = rest.substr(0, cut);
            const Ref<Transform> found = at->Find(name);
            at = found ? found : GameObject::Create(name, at)->transform();
            rest = cut == std::string::npos ? std::string() : rest.substr(cut + 1);
        }
    }
    // The controller is added while the truck is inactive, and the truck is activated once its
    // body, vehicle components and light transforms are all in place.
    truck->SetActive(false);
    controls.truck = truck->AddComponent<VehicleController>();
    truck->SetActive(true);
    manager->currentPlayer = controls.truck;

    const Ref<GameObject> ui = GameObject::Create("UI");
    const Ref<GameObject> panel = GameObject::Create("Controller", ui->transform());
    // Both components are attached before the panel goes active, so neither is enabled without the
    // other present.
    panel->SetActive(false);
    controls.input = panel->AddComponent<SteppedInput>();
    controls.buttons = panel->AddComponent<SteppedButtons>();
    panel->SetActive(true);
    // The manager gets its player, input and buttons before the spawn event fires, so listeners
    // that look them up through it find them set.
    manager->input = controls.input;
    manager->buttons = controls.buttons;
    manager->onPlayerSpawn.Invoke();
    // At least one tick runs, then more until the frame count divides by 3: from 1, two further
    // ticks reach 3. The timed loops call no Tick, so the count stays there and every measured
    // frame includes the cancelling check.
    Engine::Tick(1.0f / 60.0f);
    while (Time::frameCount() % 3 != 0) Engine::Tick(1.0f / 60.0f);  // the cancelling check runs
    // Pressed after the ticks, so the warm-up frames run with nothing held and the ramps start
    // inside the timed loop.
    controls.input->BrakePressed = true;
    controls.input->SteerRightPressed = true;
    controls.buttons->SignalClick(Enums::IndicatorState::Left);
    return controls;
}

void InputFrame(benchmark::State& state) {
    Controls controls = Build();
    // Read after Build, which keeps the set-up's allocations out of the per-frame figure.
    const std::uint64_t before = SyncBench::Allocations();
    std::int64_t frames = 0;
    for (auto _ : state) {
        controls.input->Update();
        controls.buttons->Update();
        ++frames;
    }
    // The difference is averaged over the frames run: 1,200 allocations in 600 frames report 2.
    // The fallback divisor of 1 avoids dividing by zero if the loop never ran.
    state.counters["allocs"] =
        benchmark::Counter(double(SyncBench::Allocations() - before) / double(frames > 0 ? frames : 1));
    benchmark::DoNotOptimize(controls.input->brake);
    Engine::Reset();
}

// The same ramps toward the pedal and steering targets and the same standard-input writes.
void PlainInputLoop(benchmark::State& state) {
    Controls controls = Build();
    float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
    // Read once, since no tick changes it during the loop.
    const float dt = Time::deltaTime();
    for (auto _ : state) {
        // With a step of 1/60 s the brake moves 0.05 per pass and reaches 1 after about 20 passes;
        // steering moves 0.025 and takes about 40. Later passes stay at the targets but still pay
        // for the calls and writes, and the throttle is at its target from the start.
        throttle = Mathf::MoveTowards(throttle, 0.0f, 3.0f * dt);
        brake = Mathf::MoveTowards(brake, 1.0f, 3.0f * dt);
        steer = Mathf::MoveTowards(steer, 1.0f, 1.5f * dt);
        (void)controls.standardInput->SetExternalThrottle(throttle);
        (void)controls.standardInput->SetExternalBrake(brake);
        (void)controls.standardInput->SetExternalSteer(steer);
        benchmark::DoNotOptimize(steer);
    }
    Engine::Reset();
}

BENCHMARK(InputFrame);
BENCHMARK(PlainInputLoop);

}  // namespace

BENCHMARK_MAIN();
