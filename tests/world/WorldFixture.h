/*
 * Gives world tests a small game world made of JSON. The free functions build template trees,
 * AddTemplate writes them to disk and enters them in the catalogue, and the returned GUID is what
 * tests use to load them. SetUp points the engine at a temporary folder and collects log messages
 * in lists, and TearDown undoes the shared state. Time moves when a test calls Frames or otherwise
 * ticks the engine.
 */
#pragma once
// Small road chunks, sectors and a depot as templates in a temporary assets folder, the game's
// types, a fresh engine, a scripted player collider, and a world builder in the scene.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameTypes.h"
#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/Prefs.h"
#include "world/ChunkController.h"
#include "world/StaticSpawnWorld.h"
#include "world/WorldBuilder.h"

namespace Orvex::WorldTesting {

using nlohmann::json;

inline json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}

// The path starts with the root object's name, as in "Road/End". Without a component the reference
// means the object itself; with one it means that component on the object.
inline json RefTo(const std::string& path, const char* component = nullptr) {
    json ref = {{"$ref", path}};
    if (component != nullptr) ref["$component"] = component;
    return ref;
}

// A chunk spawner object (at a road end) or a sector spawner with its sector keys.
inline json Spawner(const std::string& root, const std::string& name, json position, bool sector,
                    const std::vector<std::pair<std::string, std::string>>& sectors = {}) {
    json fields = {{"spawnType", sector ? "Sector" : "Chunk"},
                   {"ownerChunk", RefTo(root, "Orvex.ChunkController")}};
    // The sector list is ignored for a chunk spawner. For a sector spawner the pair {"A", guid}
    // becomes {"Key": "A", "Value": {"guid": guid}}, since the dictionary is stored as a list of
    // entries.
    if (sector) {
        json list = json::array();
        for (const auto& [key, guid] : sectors) list.push_back({{"Key", key}, {"Value", {{"guid", guid}}}});
        fields["sectorAssetReferences"] = {{"dictionaryList", list}};
    }
    return {{"name", name},
            {"components",
             {{{"type", "Transform"}, {"fields", {{"localPosition", position}}}},
              {{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}}}},
              {{"type", "Orvex.StaticSpawnWorld"}, {"fields", fields}}}}};
}

// Describes a chunk for Chunk() to turn into a template. With just a name it is a straight road of
// length 100 without sectors.
struct ChunkSpec {
    std::string name;
    const char* primary = "Generic";
    const char* secondary = "Generic";
    float length = 100.0f;
    float endYaw = 0.0f;  // the road end turns by this much (a bend)
    // Sector spawners, each with the keys and sector GUIDs it loads.
    std::vector<std::vector<std::pair<std::string, std::string>>> sectorSpawners;
    // Names of the sector spawners by index; "SectorSpawner<index>" past its end.
    std::vector<std::string> sectorSpawnerNames;
    std::vector<std::string> sectorKeys;  // keys with a pose in the chunk's tables
};

inline json Chunk(const ChunkSpec& spec) {
    const std::string& r = spec.name;
    json positions = json::array();
    json rotations = json::array();
    // Every key gets the same pose, position (10, 0, 20) without rotation, entered in both tables
    // so that they hold the same keys.
    for (const std::string& key : spec.sectorKeys) {
        positions.push_back({{"Key", key}, {"Value", Vec(10, 0, 20)}});
        rotations.push_back({{"Key", key}, {"Value", json::array({0, 0, 0, 1})}});
    }
    json children = json::array();
    children.push_back({{"name", "Start"}, {"components", {{{"type", "Transform"}}}}});
    // A quaternion about the y axis takes half the angle, in radians: for endYaw = 90 half is
    // about 0.785, giving (0, 0.707, 0, 0.707). With endYaw = 0 it is (0, 0, 0, 1), no turn.
    const float half = spec.endYaw * 0.5f * 3.14159265f / 180.0f;
    children.push_back({{"name", "End"},
                        {"components",
                         {{{"type", "Transform"},
                           {"fields",
                            {{"localPosition", Vec(0, 0, spec.length)},
                             {"localRotation", json::array({0, std::sin(half), 0, std::cos(half)})}}}}}}});
    children.push_back(Spawner(r, "PreviousSpawner", Vec(0, 0, 0), false));
    children.push_back(Spawner(r, "NextSpawner", Vec(0, 0, spec.length), false));
    for (std::size_t i = 0; i < spec.sectorSpawners.size(); ++i) {
        const std::string name = i < spec.sectorSpawnerNames.size() ? spec.sectorSpawnerNames[i]
                                                                    : "SectorSpawner" + std::to_string(i);
        // Sector spawners stand along the road at z = 10, 20, 30 and so on, in index order. A
        // chunk shorter than that would have them beyond its end.
        children.push_back(Spawner(r, name, Vec(0, 0, 10.0f * float(i + 1)), true, spec.sectorSpawners[i]));
    }
    // These paths are built from the child names used above, so renaming a child there means
    // changing its path here as well.
    json controller = {{"previousChunkSpawner", RefTo(r + "/PreviousSpawner", "Orvex.StaticSpawnWorld")},
                       {"nextChunkSpawner", RefTo(r + "/NextSpawner", "Orvex.StaticSpawnWorld")},
                       {"roadStart", RefTo(r + "/Start", "Transform")},
                       {"roadEnd", RefTo(r + "/End", "Transform")},
                       {"primaryTheme", spec.primary},
                       {"secondaryTheme", spec.secondary},
                       {"sectorPositions", {{"dictionaryList", positions}}},
                       {"sectorRotations", {{"dictionaryList", rotations}}}};
    // The controller sits on the root object, which is where the spawners' ownerChunk reference
    // looks for it.
    return {{"name", r},
            {"components",
             {{{"type", "Transform"}}, {{"type", "Orvex.ChunkController"}, {"fields", controller}}}},
            {"children", children}};
}

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets = Folders::Assets();
        // The process id and test name keep test programs that run side by side out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-world-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removes what a crashed run with the same process id and test name may have left behind.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Resources");
        std::filesystem::create_directories(folder / "data");
        // Both folders are set before PlayerPrefs reopens, so that the test starts with the
        // preferences of its own empty data folder.
        Folders::SetAssets(folder);
        Folders::SetPersistentData(folder / "data");
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        AssetSystem::Install();
        RegisterGameTypes();
        Engine::Reset();
        StaticSpawnWorld::ResetShared();
        Debug::SetEnabled(true);
        // Registered last, so messages from the set-up above stay out of the lists. The listener
        // captures this and must be removed before the fixture goes away.
        logId = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            // Exceptions are counted as errors, so a check that errors is empty covers both.
            if (type == LogType::Error || type == LogType::Exception) errors.push_back(text);
            if (type == LogType::Warning) warnings.push_back(text);
            if (type == LogType::Log) infos.push_back(text);
        });
    }
    void TearDown() override {
        // Comes first, so that messages logged during the clean-up no longer reach the lists.
        Debug::RemoveListener(logId);
        Engine::Reset();
        StaticSpawnWorld::ResetShared();
        PlayerPrefs::Reopen();
        Folders::SetAssets(previousAssets);
        std::filesystem::remove_all(folder);
    }

    // Writes a template and lists it in the catalogue under a GUID made from its number.
    std::string AddTemplate(const std::string& path, const json& tree) {
        char guid[40];
        // The number is the template's place in the catalogue, counted from 1 and padded to 12
        // digits, so the first ends in 000000000001. With 36 characters and the closing zero it
        // fits the buffer.
        std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012zu", catalogue.size() + 1);
        const auto file = folder / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the catalogue is loaded.
        std::ofstream(file) << tree.dump();
        catalogue.push_back({{"guid", guid}, {"path", path}});
        // The whole catalogue is loaded again with each template, earlier entries included, so
        // GUIDs handed out before stay valid.
        AssetCatalog::LoadFromText(json({{"assets", catalogue}}).dump());
        return guid;
    }
    // A fresh engine between the rounds of one test, with the same templates.
    void ResetEngine() {
        // The files and the catalogue member outlast the reset, so the GUIDs a test already holds
        // can be used in the next round.
        Engine::Reset();
        StaticSpawnWorld::ResetShared();
        AssetCatalog::LoadFromText(json({{"assets", catalogue}}).dump());
    }
    std::string AddChunk(const ChunkSpec& spec) { return AddTemplate("Chunks/" + spec.name, Chunk(spec)); }
    std::string AddSector(const std::string& name) {
        // A sector template is one named object with a Transform, enough for tests that look at
        // names, parents and tracking.
        return AddTemplate("Sectors/" + name,
                           json{{"name", name}, {"components", {{{"type", "Transform"}}}}});
    }

    Ref<WorldBuilder> MakeBuilder() {
        const Ref<GameObject> object = GameObject::Create("WorldBuilder");
        return object->AddComponent<WorldBuilder>();
    }
    // A collider standing for a truck: "Player", "Other Player" or anything else.
    Ref<Physics::Collider> Truck(const std::string& tag = "Player") {
        // The object is called "Probe" for every tag; code under test has to tell them apart by
        // tag.
        const Ref<GameObject> truck = GameObject::Create("Probe");
        truck->SetTag(tag);
        return truck->AddComponent<Physics::BoxCollider>();
    }
    static void Frames(int count) {
        // Fixed steps of 1/60 s make timing repeatable: Frames(120) is two seconds of game time,
        // however fast the test runs.
        for (int i = 0; i < count; ++i) Engine::Tick(1.0f / 60.0f);
    }
    int ErrorsContaining(const std::string& part) const {
        int found = 0;
        // Counts messages, not occurrences: a message that holds the text twice adds 1.
        for (const std::string& text : errors) found += text.find(part) != std::string::npos ? 1 : 0;
        return found;
    }

    std::filesystem::path folder;
    std::filesystem::path previousAssets;
    // Grows with AddTemplate and is not cleared by ResetEngine; its size also supplies the next
    // GUID number.
    json catalogue = json::array();
    std::vector<std::string> errors, warnings, infos;
    int logId = 0;
};

}  // namespace Orvex::WorldTesting
