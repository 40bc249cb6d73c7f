/*
 * Gives each traffic test a world of its own: SetUp redirects the folders, registers the types,
 * resets the engine, seeds Random and starts recording log messages, and TearDown undoes the
 * redirection. Templates travel as JSON: Vehicle turns a VehicleSpec into a tree, AddTemplate
 * writes it to disk and reloads the catalogue, and the resulting reference goes to a builder.
 * Roads, players and sensors skip that path and are created directly in the scene. A derived SetUp
 * has to call this one first, because it replaces folders and engine state.
 */
#pragma once
// Traffic vehicle templates in a temporary assets folder, the engine's and the traffic's types, a fresh
// engine on a 1/60 s clock, straight road splines with their TrafficRoad, player markers, a builder and a
// manager.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetCatalog.h"
#include "engine/assets/AssetSystem.h"
#include "engine/assets/AssetTypes.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RegisterPhysicsTypes.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/RenderTypes.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/RegisterSplineTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/store/Folders.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/Prefs.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/RegisterTrafficTypes.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficSensor.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

namespace Orvex::TrafficTesting {

using nlohmann::json;
using Category = TrafficEnums::VehicleCategory;

inline json Vec(float x, float y, float z) {
    return json::array({x, y, z});
}
// Builds a reference inside a template. The path starts with the root object's name; with a
// component name it points to that component, without one to the object itself.
inline json RefTo(const std::string& path, const char* component = nullptr) {
    json ref = {{"$ref", path}};
    if (component != nullptr) ref["$component"] = component;
    return ref;
}

// The name serves three times: as the root object's name, as the start of each reference path in
// the tree, and as the template's file name. Two specs with the same name in one test would write
// to the same file.
struct VehicleSpec {
    std::string name;
    const char* category = "Car";
    double weight = 1.0;  // double, so a template can hold a weight beyond float range
    bool trailer = false;
    // Decal objects under the container with their colours; "" makes the vehicle's own object a
    // key (paint without a decal).
    std::vector<std::pair<std::string, std::vector<json>>> decals;
    std::string driverPlace;  // name of the driver position object, "" for none
};

inline VehicleSpec Spec(std::string name, const char* category = "Car", double weight = 1.0,
                        bool trailer = false) {
    // Decals and the driver position stay empty; a test that needs them fills them in on the
    // returned spec.
    VehicleSpec spec;
    spec.name = std::move(name);
    spec.category = category;
    spec.weight = weight;
    spec.trailer = trailer;
    return spec;
}

// A vehicle as the catalogue holds one: tagged root, kinematic body, box, follower, driver, a
// container with the levels of detail, a paint renderer and the decals.
inline json Vehicle(const VehicleSpec& spec) {
    const std::string& r = spec.name;
    json container = json::array();
    // The same three names are used again for lodData further down; the two lists have to match,
    // or the references point at nothing.
    for (const char* level : {"LOD 0", "LOD 1", "LOD 2"})
        container.push_back({{"name", level}, {"components", {{{"type", "Transform"}}}}});
    container.push_back(
        {{"name", "Body"}, {"components", {{{"type", "Transform"}}, {{"type", "MeshRenderer"}}}}});
    json decals = json::array();
    for (const auto& [decal, colours] : spec.decals) {
        // For a vehicle "Car", the decal "Stripe" becomes a child object with the key
        // "Car/Container/Stripe". An empty decal name adds no child and uses "Car" itself as the
        // key.
        if (!decal.empty()) container.push_back({{"name", decal}, {"components", {{{"type", "Transform"}}}}});
        decals.push_back({{"Key", RefTo(decal.empty() ? r : r + "/Container/" + decal)}, {"Value", colours}});
    }
    if (!spec.driverPlace.empty())
        container.push_back({{"name", spec.driverPlace}, {"components", {{{"type", "Transform"}}}}});
    json children = json::array();
    // The container is copied into the tree here, so anything added to it after this statement
    // would be lost.
    children.push_back(
        {{"name", "Container"}, {"components", {{{"type", "Transform"}}}}, {"children", container}});
    children.push_back(
        {{"name", "Couple"},
         {"components", {{{"type", "Transform"}, {"fields", {{"localPosition", Vec(0, 0, -4)}}}}}}});
    json lods = json::array();
    for (const char* level : {"LOD 0", "LOD 1", "LOD 2"})
        lods.push_back({{"name", level}, {"objects", json::array({RefTo(r + "/Container/" + level)})}});
    json ai = {{"splineController", RefTo(r, "Splines.SplineFollower")},
               {"vehicleCollider", RefTo(r, "BoxCollider")},
               {"vehicleBody", RefTo(r, "Rigidbody")},
               {"vehicleContainer", RefTo(r + "/Container", "Transform")},
               {"couplePoint", RefTo(r + "/Couple", "Transform")},
               {"lodData", lods},
               {"aiConfig",
                {{"category", spec.category}, {"possibility", spec.weight}, {"isTrailer", spec.trailer}}},
               {"aiDecalsAndPaints",
                {{"paintRenderers", json::array({RefTo(r + "/Container/Body", "MeshRenderer")})},
                 {"decalsAndPaints", {{"dictionaryList", decals}}}}}};
    // Written only when the object was added above, so a vehicle without a driver place has no
    // such field rather than a dangling path.
    if (!spec.driverPlace.empty())
        ai["driverPosition"] = RefTo(r + "/Container/" + spec.driverPlace, "Transform");
    // The references above name components by type on this root, so removing one from the list
    // leaves the matching field of the driver without a target.
    return {{"name", r},
            {"tag", "Traffic Vehicle"},
            {"components",
             {{{"type", "Transform"}},
              {{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}},
              {{"type", "BoxCollider"}, {"fields", {{"size", Vec(2, 1.5f, 4)}}}},
              {{"type", "Splines.SplineFollower"}, {"fields", {{"UpdateIn", "FixedUpdate"}}}},
              {{"type", "Orvex.TrafficVehicleAI"}, {"fields", ai}},
              {{"type", "Orvex.TrafficVehicleAIReferencer"},
               {"fields", {{"trafficVehicleAI", RefTo(r, "Orvex.TrafficVehicleAI")}}}}}},
            {"children", children}};
}

class TrafficTest : public ::testing::Test {
protected:
    void SetUp() override {
        previousAssets = Folders::Assets();
        // The process id keeps test processes that run side by side out of each other's files, and
        // the test name separates the tests within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("truckgame-traffic-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run may have left under the same name, so the test starts
        // without old templates or preferences.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Resources");
        std::filesystem::create_directories(folder / "data");
        Folders::SetAssets(folder);
        Folders::SetPersistentData(folder / "data");
        // Has to follow the change of the data folder, so that the preferences are opened there
        // and not in the folder used before.
        PlayerPrefs::Reopen();
        Prefs::ClearCacheForTests();
        AssetSystem::Install();
        TypeRegistry& registry = TypeRegistry::Global();
        registry.Use(RegisterSceneTypes);
        registry.Use(RegisterAssetTypes);
        registry.Use(RegisterRenderTypes);
        registry.Use(Physics::RegisterPhysicsTypes);
        registry.Use(Splines::RegisterSplineTypes);
        registry.Use(RegisterTrafficTypes);
        Engine::Reset();
        // The same seed before each test makes the random draws repeatable.
        Random::InitState(7);
        Debug::SetEnabled(true);
        // The listener captures this fixture, so it must be removed before the fixture is
        // destroyed. Logged exceptions count as errors, and tests look in these lists for expected
        // messages or check that they are empty.
        logId = Debug::AddListener([this](const std::string& text, const std::string&, LogType type) {
            if (type == LogType::Error || type == LogType::Exception) errors.push_back(text);
            if (type == LogType::Warning) warnings.push_back(text);
        });
    }
    void TearDown() override {
        // Removed before the engine is reset, so messages from the reset no longer reach the
        // lists.
        Debug::RemoveListener(logId);
        Engine::Reset();
        Settings::ClearOverrides();
        PlayerPrefs::Reopen();
        Folders::SetAssets(previousAssets);
        // Deleted last, when the assets folder no longer points into it.
        std::filesystem::remove_all(folder);
    }

    std::string AddTemplate(const std::string& path, const json& tree) {
        char guid[40];
        // The number is one more than the entries so far, padded to twelve digits: the first
        // template ends in 000000000001. The text has 36 characters plus the terminator, which
        // fits the buffer of 40.
        std::snprintf(guid, sizeof guid, "00000000-0000-4000-8000-%012zu", catalogue.size() + 1);
        const auto file = folder / "Resources" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the catalogue is loaded.
        std::ofstream(file) << tree.dump();
        catalogue.push_back({{"guid", guid}, {"path", path}});
        // Loads the whole list again, not just the new entry, so templates added earlier keep
        // their place.
        AssetCatalog::LoadFromText(json({{"assets", catalogue}}).dump());
        return guid;
    }
    // Writes the template and pairs its reference with the trailer flag, ready for a list passed
    // to MakeBuilder.
    TrafficVehiclesBuilder::BuildedAsset AddVehicle(const VehicleSpec& spec) {
        return {AssetReference(AddTemplate("Traffic/" + spec.name, Vehicle(spec))), spec.trailer};
    }

    Ref<TrafficVehiclesBuilder> MakeBuilder(
        const std::vector<std::pair<Category, std::vector<TrafficVehiclesBuilder::BuildedAsset>>>& assets) {
        const Ref<TrafficVehiclesBuilder> builder =
            GameObject::Create("TrafficVehiclesBuilder")->AddComponent<TrafficVehiclesBuilder>();
        // The lists are stored as given; nothing here checks that a template's own category
        // matches the one it is listed under.
        for (const auto& [category, list] : assets) builder->buildedAssets.Set(category, list);
        return builder;
    }
    Ref<TrafficManager> MakeManager() {
        return GameObject::Create("TrafficManager")->AddComponent<TrafficManager>();
    }
    // A straight road along +Z from `start`, `metres` long, sampled every `spacing` metres.
    static Ref<TrafficRoad> MakeRoad(const std::string& name, Vector3 start, float metres,
                                     float density = 1.0f, float spacing = 10.0f, float yawDegrees = 0.0f) {
        const Ref<GameObject> object = GameObject::Create(name);
        object->transform()->SetPosition(start);
        // Turns the whole road about its start, since the points below are placed in local space.
        // Only with a yaw of 0 does it run along +Z.
        object->transform()->SetRotation(Quaternion::Euler(0.0f, yawDegrees, 0.0f));
        const Ref<Splines::Spline> spline = object->AddComponent<Splines::Spline>();
        spline->SetSampleSpacing(spacing);
        // A road of 40 m gets points at 0, 20 and 40. They are created in this order as the first
        // children, and tests fetch the start and end by index.
        for (const float z : {0.0f, metres * 0.5f, metres}) {
            const Ref<GameObject> point = GameObject::Create("CP", object->transform());
            point->transform()->SetLocalPosition({0.0f, 0.0f, z});
            point->AddComponent<Splines::SplineControlPoint>();
        }
        const Ref<TrafficRoad> road = object->AddComponent<TrafficRoad>();
        road->spline = spline;
        road->density = density;
        return road;
    }
    // A player truck's marker with its traffic sensor (the sphere of nearby traffic).
    static Ref<PlayerInTraffic> MakePlayer(Vector3 position, float yawDegrees = 0.0f) {
        const Ref<GameObject> truck = GameObject::Create("Truck");
        truck->transform()->SetPositionAndRotation(position, Quaternion::Euler(0.0f, yawDegrees, 0.0f));
        const Ref<PlayerInTraffic> marker = truck->AddComponent<PlayerInTraffic>();
        // Without this sensor the player would detect no vehicles, and undetected vehicles are
        // reset.
        AddSensor(marker, "Traffic Sensor", TrafficEnums::SensorTypes::TrafficSensor);
        return marker;
    }
    // A sphere trigger sensor of a player truck, set up once its fields are in place.
    static Ref<TrafficSensor> AddSensor(const Ref<PlayerInTraffic>& marker, const std::string& name,
                                        TrafficEnums::SensorTypes role) {
        const Ref<GameObject> object = GameObject::Create(name, marker->transform());
        // Inactive while it is assembled, because a component added to an active object would
        // start before its marker and role are set.
        object->SetActive(false);
        object->AddComponent<Physics::SphereCollider>()->SetIsTrigger(true);
        const Ref<TrafficSensor> sensor = object->AddComponent<TrafficSensor>();
        sensor->vehicleController = marker;
        sensor->sensorType = role;
        object->SetActive(true);
        return sensor;
    }
    static void Frames(int count) {
        // A frame of 1/60 s is shorter than the physics step of 0.02 s, so some frames have no
        // physics step: six frames hold about five.
        for (int i = 0; i < count; ++i) Engine::Tick(1.0f / 60.0f);
    }
    // Frames until the pool is ready (at most `limit`); false when it never was.
    static bool UntilReady(const Ref<TrafficManager>& manager, int limit = 600) {
        // The state is checked before each tick, so a manager that is already ready costs no
        // frame. The default of 600 frames is 10 simulated seconds.
        for (int i = 0; i < limit && !manager->trafficReady; ++i) Frames(1);
        return manager->trafficReady;
    }
    int Containing(const std::vector<std::string>& lines, const std::string& part) const {
        int found = 0;
        // Counts lines, not occurrences: a line that contains the text twice adds 1.
        for (const std::string& text : lines) found += text.find(part) != std::string::npos ? 1 : 0;
        return found;
    }

    std::filesystem::path folder;
    std::filesystem::path previousAssets;
    // Grows with each AddTemplate; its size also provides the next GUID.
    json catalogue = json::array();
    std::vector<std::string> errors, warnings;
    int logId = 0;
};

}  // namespace Orvex::TrafficTesting
