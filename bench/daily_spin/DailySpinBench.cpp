/*
 * Times two garage features, claiming a daily reward and building the spin wheel, each beside a
 * baseline of the plain work underneath: one preference write, or the bare image copies. The
 * scenes are put together as JSON and loaded through the scene loader, so the components get their
 * fields as they would from a scene file. Engine, settings and preferences are global, so the
 * benchmarks that load a scene reset the engine before and after. Those that write preferences
 * first set up a data folder of their own.
 */
#include <unistd.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/runtime/Engine.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/services/LocalNotifications.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "engine/ui/Image.h"
#include "garage/DailyRewardSystem.h"
#include "garage/GarageTypes.h"
#include "garage/SpinWheelSystem.h"

using Orvex::DailyRewardSystem;
using Orvex::SpinWheelSystem;

namespace {

// A data folder of its own for the file-backed stores, removed at the end.
class DataFolder {
public:
    // The process id in the name keeps two benchmark processes apart. Whatever an ended process
    // with the same id left behind is removed first, so the store starts empty.
    DataFolder()
        : path(std::filesystem::temp_directory_path() / ("daily-spin-bench-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        // The folder must be set before the preferences are reopened, or they would open in the
        // previous one.
        Folders::SetPersistentData(path);
        PlayerPrefs::Reopen();
    }
    ~DataFolder() {
        PlayerPrefs::Reopen();
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

// Must run before Load, because the scenes name their components by type and the garage types are
// registered here.
void Prepare() {
    Engine::Reset();
    TypeRegistry::Global().Use(Orvex::RegisterGarageTypes);
    // No time server: the calendar's start-up query fails at once on a closed loopback port.
    Settings::SetOverride("timeSource.host", "127.0.0.1");
    Settings::SetOverride("timeSource.port", "1");
}

void Load(const Json& scene) {
    const SceneDataResult result = SceneData::LoadScene(scene, "bench.json");
    // Stops the whole program, since timing a scene that did not load would give a meaningless
    // number.
    if (!result.Ok()) std::abort();
}

// Rewards count from 0 and days from 1: 30 days give "reward0" to "reward29" and "Day1" to
// "Day30". Each day is one object holding both the button and the image that the calendar refers
// to by object name and component type.
Json CalendarScene(int days) {
    Json rewards = Json::array();
    Json buttons = Json::array();
    Json objects = Json::array();
    for (int i = 0; i < days; ++i) {
        rewards.push_back({{"id", "reward" + std::to_string(i)}, {"name", "Reward"}});
        const std::string name = "Day" + std::to_string(i + 1);
        objects.push_back(
            {{"name", name},
             {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}, {{"type", "Button"}}}}});
        buttons.push_back({{"button", {{"$ref", name}, {"$component", "Button"}}},
                           {"stateImage", {{"$ref", name}, {"$component", "Image"}}}});
    }
    objects.push_back({{"name", "Calendar"},
                       {"components",
                        {{{"type", "Orvex.DailyRewardSystem"},
                          {"fields", {{"dailyRewards", rewards}, {"dailyRewardButtons", buttons}}}}}}});
    return {{"objects", objects}};
}

// A claim of today's reward (day 1 of a fresh cycle) on a 30-day calendar; the day is handed back
// between iterations, untimed.
void BM_ClaimTodayOn30Days(benchmark::State& state) {
    // Declared first, so it is destroyed last and the folder outlives everything that may still
    // write to it.
    DataFolder folder;
    Prepare();
    Load(CalendarScene(30));
    Engine::Tick(1.0f / 60.0f);  // start: the first refresh writes the future days once
    const Ref<DailyRewardSystem> calendar = DailyRewardSystem::Instance();
    for (auto _ : state) {
        // "reward0" is the reward of day 1, which is why the key removed below is the one for day
        // 1.
        calendar->ReceiveDailyReward("reward0");
        state.PauseTiming();
        // A claim leaves its mark in the store and in the loaded reward, so all of it has to be
        // undone. Otherwise the next iteration would try to claim a day already taken and time a
        // different path.
        PlayerPrefs::DeleteKey(DailyRewardSystem::TakenKey(1));
        PlayerPrefs::DeleteKey(DailyRewardSystem::FirstClaimKey);
        calendar->dailyRewards[0].isReceived = false;
        state.ResumeTiming();
    }
    // The loop never deletes this key, so it is still there if a claim went through. Without the
    // check, a claim that does nothing would pass as a very fast one.
    if (!PlayerPrefs::HasKey(DailyRewardSystem::DaysKey)) state.SkipWithError("nothing was claimed");
    Engine::Reset();
}
BENCHMARK(BM_ClaimTodayOn30Days)->Unit(benchmark::kMicrosecond);

// The baseline: one plain preference write of a new value in the same kind of store.
void BM_PlainSetIntNewValue(benchmark::State& state) {
    DataFolder folder;
    // Counting up makes every write a change, so none can be skipped as equal to the stored value.
    int value = 0;
    for (auto _ : state) PlayerPrefs::SetInt("bench_value", ++value);
}
BENCHMARK(BM_PlainSetIntNewValue)->Unit(benchmark::kMicrosecond);

// Twelve rewards of 30 degrees: 36 slices with a highlight copy each, and 12 labels with an icon.
Json WheelScene() {
    Json rewards = Json::array();
    // 12 * 30 = 360 degrees, so the rewards fill the circle exactly. With 36 slices in all, each
    // reward takes three of 10 degrees.
    for (int i = 0; i < 12; ++i)
        rewards.push_back({{"id", "r" + std::to_string(i)}, {"name", "Reward"}, {"angle", 30}});
    // The pivot is the middle of the bottom edge, so a piece turns around its lower end. The
    // slice's height of 400 is half the wheel's 800, which takes it from the centre to the rim.
    const auto rect = [](float w, float h) {
        return Json{{"type", "RectTransform"},
                    {"fields", {{"sizeDelta", {{"x", w}, {"y", h}}}, {"pivot", {{"x", 0.5}, {"y", 0}}}}}};
    };
    Json wheel = {{"name", "Wheel"},
                  {"components", {rect(800, 800)}},
                  {"children",
                   {{{"name", "Piece"}, {"components", {rect(72, 400), {{"type", "Image"}}}}},
                    {{"name", "Label"},
                     {"components", {rect(180, 400)}},
                     {"children",
                      {{{"name", "Icon"}, {"components", {rect(70, 70), {{"type", "Image"}}}}},
                       {{"name", "Name"}, {"components", {rect(200, 50), {{"type", "Text"}}}}}}}}}}};
    // References are paths from the root of the scene. Those with a "$component" point at that
    // component, the others at the object itself. "Piece" and "Label" are the templates the wheel
    // is built from.
    Json fields = {{"spinWheelRewards", rewards},
                   {"spinWheel", {{"$ref", "Canvas/Wheel"}}},
                   {"spinWheelPiece", {{"$ref", "Canvas/Wheel/Piece"}, {"$component", "Image"}}},
                   {"spinWheelReward", {{"$ref", "Canvas/Wheel/Label"}}},
                   {"referenceSpinWheelIcon", {{"$ref", "Canvas/Wheel/Label/Icon"}, {"$component", "Image"}}},
                   {"referenceSpinWheelName", {{"$ref", "Canvas/Wheel/Label/Name"}, {"$component", "Text"}}}};
    return {
        {"objects",
         {{{"name", "Canvas"},
           {"components", {{{"type", "RectTransform"}}, {{"type", "Canvas"}}}},
           {"children", {wheel}}},
          {{"name", "System"}, {"components", {{{"type", "Orvex.SpinWheelSystem"}, {"fields", fields}}}}}}}};
}

void BM_BuildTwelveRewardWheel(benchmark::State& state) {
    Prepare();
    // The JSON is made once; only loading it is repeated.
    const Json scene = WheelScene();
    for (auto _ : state) {
        // Building adds objects to the scene, so each iteration starts from a newly loaded one.
        // Otherwise every build would find the pieces of the one before. Reset, load and search
        // stay outside the time.
        state.PauseTiming();
        Engine::Reset();
        Load(scene);
        const Ref<SpinWheelSystem> wheel = FindObjectOfType<SpinWheelSystem>(false);
        state.ResumeTiming();
        wheel->BuildWheel();
    }
    Engine::Reset();
}
BENCHMARK(BM_BuildTwelveRewardWheel)->Unit(benchmark::kMicrosecond);

// The baseline: the same 84 images copied straight from the templates (72 slices and their
// highlights, 12 labels).
void BM_InstantiateTheWheelsImages(benchmark::State& state) {
    Prepare();
    const Json scene = WheelScene();
    for (auto _ : state) {
        state.PauseTiming();
        Engine::Reset();
        Load(scene);
        // Fetched again in each iteration, because the reset has removed the objects of the last
        // one.
        const Ref<Transform> parent = GameObject::Find("/Canvas/Wheel")->transform();
        const Ref<GameObject> piece = parent->Find("Piece")->gameObject();
        const Ref<GameObject> label = parent->Find("Label")->gameObject();
        state.ResumeTiming();
        for (int i = 0; i < 36; ++i) {
            // The highlight is a second copy of the same piece, placed under its slice, so 36
            // rounds make 72 images.
            const Ref<GameObject> slice = Instantiate(piece, parent);
            benchmark::DoNotOptimize(Instantiate(piece, slice->transform()));
        }
        // Copying a label brings its children along, so each one adds an icon, the twelfth
        // bringing the total to 84, and a name text.
        for (int i = 0; i < 12; ++i) benchmark::DoNotOptimize(Instantiate(label, parent));
    }
    Engine::Reset();
}
BENCHMARK(BM_InstantiateTheWheelsImages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
