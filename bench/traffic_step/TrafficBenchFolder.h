/*
 * Construction works in a fixed order: make the directory, point the engine's folders at it, write
 * the template, and only then reopen the preferences, install the asset system and register the
 * types. Destruction runs the other way, resetting the engine before the directory goes. The
 * folders and the type registry are global, so a second live instance would redirect them for the
 * first.
 */
#pragma once
// What the traffic benchmarks share: a temporary assets folder holding one car template as
// "Traffic/Car", with the engine's and the traffic's types registered; removed again at the end.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetSystem.h"
#include "engine/assets/AssetTypes.h"
#include "engine/core/Log.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "traffic/RegisterTrafficTypes.h"

class TrafficBenchFolder {
public:
    // The process id in the directory name keeps two runs at the same time apart, as in
    // "name-4711".
    TrafficBenchFolder(const std::string& name, const nlohmann::json& car)
        : folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(folder / "Resources" / "Traffic");
        std::filesystem::create_directories(folder / "data");
        Folders::SetAssets(folder);
        Folders::SetPersistentData(folder / "data");
        // The stream is a temporary that closes at the end of this statement, so the template is
        // complete on disk before anything below could read it. It creates no directories itself,
        // hence the calls above.
        std::ofstream(folder / "Resources" / "Traffic" / "Car.json") << car.dump();
        PlayerPrefs::Reopen();
        Debug::SetEnabled(false);
        AssetSystem::Install();
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterAssetTypes);
        registry.Use(RegisterRenderTypes);
        registry.Use(Physics::RegisterPhysicsTypes);
        registry.Use(Splines::RegisterSplineTypes);
        registry.Use(Orvex::RegisterTrafficTypes);
    }
    ~TrafficBenchFolder() {
        Engine::Reset();
        std::filesystem::remove_all(folder);
    }
    // A copy would delete the same directory a second time, and while the first object still needs
    // it.
    TrafficBenchFolder(const TrafficBenchFolder&) = delete;
    TrafficBenchFolder& operator=(const TrafficBenchFolder&) = delete;

private:
    std::filesystem::path folder;
};
