/*
 * Times the start of a vehicle spawner and the settling of a finished run, each beside a plain
 * baseline that does the central work alone. All four benchmarks build the same World before their
 * timed loop: a temporary folder with a truck template, a small vehicle catalogue, a game manager
 * and a player with money. World's constructor depends on its order, since folders must be set
 * before the stores open and types registered before the template that names them is loaded. Its
 * destructor resets the engine and stores before deleting the folder.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetReference.h"
#include "engine/assets/AssetSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/RegisterUiTypes.h"
#include "engine/ui/Text.h"
#include "foundation/EncryptedPrefs.h"
#include "game/CardCatalogue.h"
#include "game/GameFolderTypes.h"
#include "game/GameManager.h"
#include "game/Player.h"
#include "game/PlayerManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/VehicleDataManager.h"

namespace {

using namespace Orvex;

// A truck template's driving layer, as the spawner needs it.
class BenchTruck : public Behaviour, public TruckRole {
public:
    float speedInKph() const override { return 0.0f; }
    void SetVehiclePhysicsPaused(bool) override {}
    std::string Brand() const override { return "Bench"; }
    std::string Model() const override { return "Truck"; }
    int Year() const override { return 2020; }
    // The vehicle record in World and the spawner's list in BM_SpawnerStart use this same id.
    std::string VehicleID() const override { return "rt_legend"; }
};

// An empty catalogue: the list has no cards and every lookup returns null, so card data adds no
// work of its own to the timings.
class NoCards : public Behaviour, public CardCatalogue {
public:
    std::vector<const CatalogueCard*> cards() const override { return {}; }
    const CatalogueCard* GetCardByID(std::string_view) const override { return nullptr; }
};

// A temporary asset and data folder with a truck template of 40 parts, the game manager with a
// start button, and a profile on the real encrypted store.
struct World {
    std::filesystem::path folder;
    AssetReference truck;
    Ref<GameManager> manager;
    Ref<Player> player;

    World() {
        Engine::Reset();
        std::string pattern = (std::filesystem::temp_directory_path() / "truckgame-bench-XXXXXX").string();
        // mkdtemp replaces the X characters inside the string itself, so the folder path is taken
        // from the pattern only after the call. Without a folder the fixture cannot be written,
        // hence the abort.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        folder = pattern;
        std::filesystem::create_directories(folder / "assets" / "Resources" / "Trucks");
        Folders::SetAssets(folder / "assets");
        Folders::SetPersistentData(folder);
        // Reopened after the data folder has been changed, so the preferences come from the new
        // folder and not from the one used before. The encrypted store is closed and initialised
        // again next for the same reason.
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        EncryptedPrefs::Initialize("BenchPassword-20char", "BenchSalt16Byte!");
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterUiTypes);
        registry.Use(RegisterGameFolderTypes);
        // The registry is global while World is built once per benchmark run, and the library may
        // run a benchmark function several times. The static initialiser keeps this registration
        // to once per process.
        static const bool registered = [] {
            TypeRegistry::Global().Class<BenchTruck>("Bench.Truck").Base<Behaviour>();
            return true;
        }();
        (void)registered;
        AssetSystem::Install();
        std::string parts;
        for (int i = 0; i < 40; ++i) {
            // The separator goes before every part except the first, so the list has no trailing
            // comma, which JSON does not allow.
            if (i > 0) parts += ", ";
            parts += R"({"name": "Part)" + std::to_string(i) + R"(", "components": [{"type": "Transform"}]})";
        }
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the catalogue below refers to it. The component name "Bench.Truck"
        // must match the name registered above.
        std::ofstream(folder / "assets" / "Resources" / "Trucks" / "Truck.json")
            << R"({"name": "Truck", "components": [{"type": "Transform"}, {"type": "Bench.Truck"}], "children": [)"
            << parts << "]}";
        // The path is relative to the Resources folder and leaves out the extension:
        // "Trucks/Truck" stands for assets/Resources/Trucks/Truck.json. The reference created next
        // carries the same guid.
        AssetCatalog::LoadFromText(
            R"({"assets": [{"guid": "00000000-0000-4000-8000-000000000001", "path": "Trucks/Truck"}]})");
        truck = AssetReference("00000000-0000-4000-8000-000000000001");

        auto catalogue = GameObject::Create("Catalogue");
        VehicleProperties record;
        record.vehicleID = "rt_legend";
        record.maxEnergy = 5;
        catalogue->AddComponent<VehicleDataManager>()->vehicleDatas = {record};
        catalogue->AddComponent<NoCards>();
        auto managerObject = GameObject::Create("GameManager");
        // Kept inactive until the start button is assigned, so the manager does not become active
        // without it. The player below is handled the same way so that InitialMoney is set before
        // activation.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        auto button = GameObject::Create("Start")->AddComponent<Button>();
        GameObject::Create("Label", button->transform())->AddComponent<Text>();
        manager->startGameButton_Horizontal = button;
        managerObject->SetActive(true);
        auto playerObject = GameObject::Create("Player");
        playerObject->SetActive(false);
        player = playerObject->AddComponent<Player>();
        player->InitialMoney = 1000;
        playerObject->SetActive(true);
        playerObject->AddComponent<PlayerManager>()->player = player;
        // Runs one frame here so that the first-frame work of these objects stays out of the timed
        // loops.
        Engine::Tick(0.02f);
    }
    ~World() {
        Engine::Reset();
        PlayerPrefs::Reopen();
        EncryptedPrefs::CloseForTests();
        AssetCatalog::Clear();
        std::error_code error;
        // The overload with an error code reports a failed removal through the code, so it does
        // not throw a filesystem error out of the destructor.
        std::filesystem::remove_all(folder, error);
    }
};

// Each iteration builds a spawner, fills its vehicle list while the object is inactive, then
// activates it and ticks one frame. Creating and destroying the spawner object is timed too, as it
// is in the baseline.
void BM_SpawnerStart(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        auto object = GameObject::Create("Spawner");
        object->SetActive(false);
        auto spawner = object->AddComponent<PlayerVehicleSpawner>();
        spawner->vehicles.push_back({"rt_legend", world.truck, {}});
        object->SetActive(true);
        Engine::Tick(0.02f);  // the start: spawn, events, start button
        benchmark::DoNotOptimize(spawner->currentVehicle.Get());
        // Turns a start that produced no truck into a benchmark error, so a time for doing nothing
        // is not reported as a result.
        if (!spawner->currentVehicle) state.SkipWithError("no truck spawned");
        Object::DestroyImmediate(object);
    }
}
BENCHMARK(BM_SpawnerStart)->Unit(benchmark::kMicrosecond);

// Instantiates the same truck template under a fresh parent, waits for it to complete, ticks once
// and destroys the parent. The difference from BM_SpawnerStart is what the spawner adds around the
// instantiation.
void BM_PlainInstantiateOfTheSameTemplate(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        auto object = GameObject::Create("Spawner");
        const Ref<GameObject> copy =
            world.truck.InstantiateAsync(Vector3::up * 9999.0f, Quaternion::identity, object->transform())
                .WaitForCompletion();
        Engine::Tick(0.02f);
        benchmark::DoNotOptimize(copy.Get());
        Object::DestroyImmediate(object);
    }
}
BENCHMARK(BM_PlainInstantiateOfTheSameTemplate)->Unit(benchmark::kMicrosecond);

void BM_OnRunFinished(benchmark::State& state) {
    World world;
    world.manager->currentPlayer = GameObject::Create("Truck")->AddComponent<BenchTruck>();
    for (auto _ : state) {
        // Both amounts are set again on every pass, so each call settles the same reward and
        // penalty whatever the previous call left in the fields.
        world.player->jobReward = 3000;
        world.player->roadsidePenalty = 1000;
        world.player->OnRunFinished();
        benchmark::DoNotOptimize(world.player->Money);
    }
}
BENCHMARK(BM_OnRunFinished)->Unit(benchmark::kMicrosecond);

// Uses the same 3000 and 1000 as BM_OnRunFinished, through the player's two money calls. The
// reward is added first, so the removal always follows a larger addition.
void BM_TheTwoMoneyRoundTripsAlone(benchmark::State& state) {
    World world;
    for (auto _ : state) {
        world.player->AddMoney(3000);
        world.player->RemoveMoney(1000);
        benchmark::DoNotOptimize(world.player->Money);
    }
}
BENCHMARK(BM_TheTwoMoneyRoundTripsAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
