/*
 * Plays a parsed list of steps against the traffic manager of the loaded "World" scene. Run
 * creates a Lab, lets Start load the scene and wait until the traffic has settled, then hands the
 * steps to RunStep in order until one fails, and finally closes the window and resets the engine.
 * Time passes only through Engine::Tick, with a fixed options.frameSeconds per call. The steps
 * work on shared state (manager, player, driveKph), so a step's effect depends on those before it.
 */
#include "app/trafficlab/TrafficLab.h"

#include <cmath>
#include <filesystem>

#include "app/toolkit/NumberOption.h"
#include "app/toolkit/WorldScene.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/core/Invariant.h"
#include "engine/core/Random.h"
#include "engine/core/SystemRandom.h"
#include "engine/platform/DesktopBackend.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "foundation/Utils.h"
#include "game/BaseManager.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"

namespace TrafficLab {
namespace {

// The limit counts frames, so its length follows options.frameSeconds: 30 s at 1/60 s per frame,
// 60 s at 1/30 s.
constexpr int StartFrames = 1800;  // a run that has not reached the base in 30 s has failed

}  // namespace

// Both arguments are kept as references and must outlive the lab.
Lab::Lab(const LabOptions& options, std::ostream& out) : options(options), out(out) {}

Lab::~Lab() = default;

Result<void> Lab::Run(const LabOptions& options, std::ostream& out) {
    Result<void> result = Result<void>::Success();
    {
        // The inner block destroys the lab, and with it the Refs it holds, before the window stops
        // and the engine resets.
        Lab lab(options, out);
        result = lab.Start();
        for (std::size_t i = 0; result && i < options.steps.size(); ++i) {
            result = lab.RunStep(options.steps[i]);
            out.flush();  // each step's lines before the log lines of the next
            if (!result)
                result = Result<void>::Failure("step " + std::to_string(i + 1) + " \"" + options.steps[i][0] +
                                               "\": " + result.Error());
        }
        out.flush();
    }
    // The window closes on the last frame, writing the screenshot of it.
    const std::string screenshotError = options.window ? DesktopBackend::Stop() : std::string();
    // The scene goes before the process ends, in the engine's order.
    Engine::Reset();
    // An earlier failure takes precedence; the screenshot error is returned only when every step
    // succeeded.
    if (result && !screenshotError.empty())
        return Result<void>::Failure("cannot write the screenshot " + options.screenshot + ": " +
                                     screenshotError);
    return result;
}

// The scene's own run: the spawner's truck is put in, its marker manages the traffic, the traffic
// fills its pool and the truck goes to the base. The lab's clock starts there.
Result<void> Lab::Start() {
    const WorldSceneStart start{options.window, options.screenshot, options.seed, options.frameSeconds};
    const auto seedShared = [this] { Orvex::Utils::systemRandom() = SystemRandom(options.seed); };
    if (const Result<void> loaded = LoadWorldScene(start, seedShared); !loaded) return loaded;
    manager = Orvex::TrafficManager::Instance();
    if (!manager) return Fail("the scene \"World\" has no traffic manager");
    const auto inBase = [] {
        const Ref<Orvex::BaseManager> base = Orvex::BaseManager::Instance();
        return base && base->playerInBase;
    };
    // With a maximum of 0 vehicles the ready flag is not waited for; being in the base is enough.
    const auto settled = [&] {
        return inBase() && (manager->trafficReady || manager->trafficSpawning.maxVehicles == 0);
    };
    // Ticks the engine directly instead of through Frame, so the frames count is still 0 when the
    // first step runs. The manager is tested before settled(), which dereferences it.
    for (int left = StartFrames; left > 0 && manager && !settled(); --left)
        Engine::Tick(options.frameSeconds);
    // Tests the state again instead of the counter, since the very last tick may have settled it.
    if (!manager || !settled()) return Fail("the scene's run did not reach the base with its traffic ready");
    player = manager->managingTrafficPlayer;
    ListenToEvents();
    return Result<void>::Success();
}

void Lab::Frame() {
    // Moves the truck before the tick, so that the tick sees the new position and speed. Dividing
    // by 3.6 turns km/h into m/s: 72 km/h is 20 m/s, or 0.4 m in a 0.02 s frame.
    if (player && driveKph != 0.0f) {
        const Ref<Transform> truck = player->transform();
        truck->SetPosition(truck->position() + truck->forward() * (driveKph / 3.6f * options.frameSeconds));
    }
    if (player) player->SetSpeedInKph(driveKph);
    Engine::Tick(options.frameSeconds);
    ++frames;
}

void Lab::Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
}

// Relies on StepSyntax::Parse having checked the number and form of the words, as they are indexed
// here without a test.
Result<void> Lab::RunStep(const Args& step) {
    const std::string& name = step[0];
    const auto number = [&step](std::size_t i) { return Invariant::ParseFloat(step[i]).value_or(0.0f); };
    const auto far = [&step] { return step[1] == "far"; };
    if (name == "roads") return Roads(step);
    if (name == "clear-roads") return ClearRoads();
    if (name == "player") return Player(step);
    if (name == "set") return Set(step);
    if (name == "camera") return Camera(step);
    if (name == "road-choice") return RoadChoice(step);
    if (name == "place") return Place(step);
    if (name == "vehicle") return VehicleReport(step);
    if (name == "vset") return VehicleSet(step);
    if (name == "obstruct") return Obstruct(step);
    if (name == "intersection") return Intersection(step);
    if (name == "lights") return Lights(step);
    if (name == "watch-lights") return WatchLights(step);
    if (name == "refresh") return Refresh(step);
    if (name == "static") return Static(step);
    if (name == "unstatic") return Unstatic(step);
    if (name == "mod") return Mod(step);
    if (name == "parked") return Parked();
    // Every branch below except "drive" and the frame and report steps dereferences the manager
    // directly; the steps above are dispatched without this test.
    if (!manager) return Fail("the traffic manager is gone");
    if (name == "unmanage") {
        manager->SetManagingPlayer({});
    } else if (name == "drive") {
        if (!player) return Fail("no player truck (the \"player\" step makes one)");
        // Only stores the speed; the truck moves when a later step runs frames.
        driveKph = number(1);
    } else if (name == "init") {
        manager->InitializeTraffic(far());
    } else if (name == "amount") {
        manager->UpdateVehicles(number(1));
    } else if (name == "skins") {
        // Flips the current setting, as do "collision" and "night", so giving the step twice
        // restores it.
        manager->SetEnableSkins(!manager->enableSkins);
    } else if (name == "collision") {
        manager->SetEnablePlayerCollision(!manager->enablePlayerCollision);
    } else if (name == "night") {
        manager->SetEnableNightMode(!manager->enableNightMode);
    } else if (name == "pause") {
        manager->SetEnablePause(step[1] == "1");
    } else if (name == "regenerate") {
        manager->RegenerateVehiclePool(far());
    } else if (name == "remove-all") {
        manager->RemoveAllVehicles();
    } else if (name == "reset") {
        manager->ResetTraffic();
    } else if (name == "full-reset") {
        manager->FullResetTraffic();
    } else if (name == "reset-radius") {
        const Vector3 at = NumberOption::Vector("X,Y,Z", step[1]).Value();
        manager->ResetTrafficInRadius(at, number(2));
    } else if (name == "lod0") {
        manager->ForceTrafficLOD0();
    } else if (name == "lod-reset") {
        manager->ResetTrafficLOD();
    } else if (name == "frames") {
        Frames(int(number(1)));
    } else if (name == "seconds") {
        // Rounds to the nearest whole frame: 1 s at 0.03 s per frame gives 33. A negative time
        // runs none.
        Frames(int(std::lround(number(1) / options.frameSeconds)));
    } else if (name == "state") {
        State();
    } else if (name == "pool") {
        Pool();
    } else if (name == "vehicles") {
        Vehicles();
    } else if (name == "connections") {
        Connections();
    } else if (name == "events") {
        Events();
    } else {
        return Fail("no such step");
    }
    return Result<void>::Success();
}

}  // namespace TrafficLab
