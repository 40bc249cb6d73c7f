/*
 * Assembles in code the surroundings of a vehicle spawner. SetUp turns the asset folder to a
 * temporary one, writes the templates there as JSON, lists them in the catalogue and then builds
 * the objects. MakeSpawner comes last, after the test has adjusted the window manager, game
 * manager or base, and Truck reads the outcome from the game manager. ResetEngineWorld repeats the
 * building of objects within a test, while the template files and their guids stay as they are.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "app/truckgame/GameTypes.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/TypeRegistryBuilder.h"
#include "engine/store/Folders.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "foundation/UIWindowManager.h"
#include "game/BaseManager.h"
#include "game/GameCreator.h"
#include "game/GameManager.h"
#include "game/PlayerVehicleSpawner.h"
#include "game/ServicesManager.h"
#include "tests/game/GameFixtures.h"
#include "tests/game/RunFixtures.h"

namespace Orvex {

// A world with the game manager, its two start buttons and new-game windows, a base, a window
// manager in landscape and a truck template in a temporary asset folder; the spawner is made by
// the test (SpawnerTest::MakeSpawner) so that its neighbours can be set first.
class SpawnerTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GameManager::SetLogSwitchOverridden(true);  // these tests read the log
        Debug::SetEnabled(true);
        // The asset folder is a global setting, so the old one is kept for TearDown to put back.
        previousAssets = Folders::Assets();
        Folders::SetAssets(folder / "assets");
        std::filesystem::create_directories(folder / "assets" / "Resources");
        AssetSystem::Install();
        RegisterGameTypes();
        // SetUp runs for each test, but the type registry is global; the static initialiser
        // registers the test truck once per process.
        static const bool registered = [] {
            TypeRegistry::Global().Class<RunTruck>("Test.RunTruck").Base<Behaviour>();
            return true;
        }();
        (void)registered;
        ServicesManager::ClearAdvertCalls();
        truckGuid = AddTemplate("Trucks/Truck", R"({"name": "Truck", "components": [{"type": "Transform"},
                                                     {"type": "Test.RunTruck"}]})");
        // A template without the truck component, for tests in which the spawned object is not a
        // RunTruck.
        plainGuid =
            AddTemplate("Trucks/Plain", R"({"name": "Plain", "components": [{"type": "Transform"}]})");
        BuildWorld();
    }
    void TearDown() override {
        GameManager::SetLogSwitchOverridden(false);
        StoreTest::TearDown();
        Folders::SetAssets(previousAssets);
        AssetCatalog::Clear();
    }
    // A fresh engine with the same templates, between the rounds of one test.
    void ResetEngineWorld() {
        Engine::Reset();
        // Loaded again from the fixture's own list, so truckGuid and plainGuid stay valid after
        // the reset.
        AssetCatalog::LoadFromText(nlohmann::json({{"assets", catalogue}}).dump());
        ServicesManager::ClearAdvertCalls();
        BuildWorld();
    }
    void BuildWorld() {
        auto windowsObject = GameObject::Create("UI");
        windows = windowsObject->AddComponent<UIWindowManager>();
        windows->currentOrientation = UIWindowOrientation::Landscape;

        auto managerObject = GameObject::Create("GameManager");
        // Kept inactive until the buttons and creators are assigned, so that the manager's
        // start-up code finds them in place.
        managerObject->SetActive(false);
        manager = managerObject->AddComponent<GameManager>();
        manager->startGameButton_Horizontal = MakeButton("StartH");
        manager->startGameButton_Vertical = MakeButton("StartV");
        manager->gameCreator_Horizontal = MakeRole<GameCreator>("CreatorH");
        manager->gameCreator_Vertical = MakeRole<GameCreator>("CreatorV");
        managerObject->SetActive(true);

        base = MakeRole<BaseManager>("Base");
        auto dealer = GameObject::Create("Dealer");
        base->baseTargets.push_back({"Dealer", dealer->transform(), false, {}, {}});
        // Drops what the building itself recorded, so a test sees just the entries it causes.
        Trace().clear();
    }

    std::string AddTemplate(const std::string& path, const std::string& tree) {
        // The number completes the last group of the guid with a single digit: the first template
        // ends in 1, the second in 2. This fits up to nine templates.
        const std::string guid = "00000000-0000-4000-8000-00000000000" + std::to_string(catalogue.size() + 1);
        const auto file = folder / "assets" / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalogue that lists it is loaded.
        std::ofstream(file) << tree;
        catalogue.push_back({{"guid", guid}, {"path", path}});
        // Passes the whole list again and not the new entry alone, so the earlier templates are
        // part of each load.
        AssetCatalog::LoadFromText(nlohmann::json({{"assets", catalogue}}).dump());
        return guid;
    }
    // The label must stay the first child, since Label() reads the text of child 0.
    static Ref<Button> MakeButton(const char* name) {
        auto button = GameObject::Create(name)->AddComponent<Button>();
        auto label = GameObject::Create("Label");
        label->transform()->SetParent(button->transform(), false);
        label->AddComponent<Text>();
        return button;
    }
    static std::string Label(const Ref<Button>& button) {
        return button->transform()->GetChild(0)->gameObject()->GetComponent<Text>()->text();
    }
    // Makes the spawner with the truck template (or `guid`) and runs its start.
    Ref<PlayerVehicleSpawner> MakeSpawner(const std::string& guid = "") {
        auto object = GameObject::Create("Spawner");
        // Inactive while the vehicle list is filled; once the object is active, the frame below
        // lets the spawner start with the list complete.
        object->SetActive(false);
        auto spawner = object->AddComponent<PlayerVehicleSpawner>();
        spawner->vehicles.push_back({"rt_legend", AssetReference(guid.empty() ? truckGuid : guid), {}});
        object->SetActive(true);
        Frame();
        return spawner;
    }
    // Goes through the game manager, so a truck that was spawned but never made the current player
    // does not show up here.
    Ref<RunTruck> Truck() const { return RefCast<RunTruck>(manager->currentPlayer); }

    std::filesystem::path previousAssets;
    // Lives in the fixture and so survives an engine reset; its size also numbers the next guid.
    nlohmann::json catalogue = nlohmann::json::array();
    std::string truckGuid, plainGuid;
    Ref<UIWindowManager> windows;
    Ref<GameManager> manager;
    Ref<BaseManager> base;
};

}  // namespace Orvex
