#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "GameTypes.h"
#include "engine/assets/AssetSystem.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/vehicle/Vehicle.h"
#include "foundation/Prefs.h"
#include "tests/support/LogRecorder.h"
#include "truck/LoadVehicle.h"
#include "truck/VehicleController.h"

namespace Orvex {

// The game's real truck templates in a fresh engine and a scene of a chosen name, over a temporary
// data folder.
class TruckTest : public ::testing::Test {
protected:
    static constexpr const char* Scania = "Vehicle/Truck/Scania/R-S-2016/Truck";
    static constexpr const char* Legend = "Vehicle/Truck/Scania/RT-Legend/Truck";
    static constexpr const char* Actros = "Vehicle/Truck/Mercedes/Actros-2011/Truck";

    void SetUp() override {
        previousAssets = Folders::Assets();
        Folders::SetAssets(std::filesystem::path(TRUCKGAME_SOURCE_DIR) / "assets");
        data = std::filesystem::temp_directory_path() /
               ("truckgame-truck-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Folders::SetPersistentData(data);
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        AssetSystem::Install();
        RegisterGameTypes();
        Engine::Reset();
        UseScene("World");
        // A game manager of an earlier test may have switched the log off.
        Debug::SetEnabled(true);
    }
    void TearDown() override {
        Engine::Reset();
        Debug::SetEnabled(true);
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        Folders::SetAssets(previousAssets);
        std::filesystem::remove_all(data);
    }

    static void UseScene(const std::string& name) {
        SceneManager::SetActiveScene(SceneManager::CreateScene(name));
    }

    // A copy of a template, not yet loaded.
    static Ref<LoadVehicle> Spawn(const char* path) {
        const Ref<GameObject> truck = AssetSystem::Instantiate(path);
        return truck ? truck->GetComponent<LoadVehicle>() : Ref<LoadVehicle>();
    }
    // Replaces keys of one of the loader's JSON texts.
    static void Edit(std::string& text, const nlohmann::json& changes) {
        nlohmann::json record = nlohmann::json::parse(text);
        record.update(changes);
        text = record.dump();
    }
    // The vehicle and driving layer on the truck (the loader takes them only in Load).
    static VehiclePhysics::Vehicle& VehicleOf(const Ref<LoadVehicle>& loader) {
        return *loader->GetComponent<VehiclePhysics::Vehicle>();
    }
    static VehicleController& DrivingLayer(const Ref<LoadVehicle>& loader) {
        return *loader->GetComponent<VehicleController>();
    }

    std::filesystem::path previousAssets;
    std::filesystem::path data;
};

}  // namespace Orvex
