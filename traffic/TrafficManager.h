#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/InstantiateOperation.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/HashDictionary.h"
#include "traffic/TrafficEnums.h"
#include "traffic/TrafficSettings.h"
#include "traffic/VehicleEventsClass.h"
#include "traffic/VehiclePossibility.h"
#include "world/WorldTrafficRole.h"

template <class T>
class TypeBuilder;
class Camera;

namespace Splines {
class SplineConnection;
class SplineControlPoint;
class SplineFollower;
}  // namespace Splines

namespace Orvex {

class PlayerInTraffic;
class TrafficRoad;
class TrafficVehicleAI;

// The traffic service of the "World" scene: its settings, the pool of traffic vehicles and their
// activation around the players, the registry of traffic roads and their connections, the player
// trucks and the vehicle events. Only the device with a managing player simulates the traffic.
//
// Three members named by the design clash with the roles' accessors and are stored under the
// design's names: `managingTrafficPlayer` ("managingPlayer"), `trafficPlayers` ("players") and
// `respawnRoads` ("playerRespawnRoads"); `tagsLayers` is "tagsAndLayers".
class TrafficManager : public Behaviour, public WorldTrafficRole, public SceneSingleton<TrafficManager> {
public:
    using VehicleCategory = TrafficEnums::VehicleCategory;
    using Direction = TrafficEnums::Direction;
    using RightOfWay = TrafficEnums::RightOfWay;
    using SensorTypes = TrafficEnums::SensorTypes;
    using TrafficTagsLayersClass = TrafficSettings::TrafficTagsLayersClass;
    using TrafficRoadsClass = TrafficSettings::TrafficRoadsClass;
    using TrafficSpawningClass = TrafficSettings::TrafficSpawningClass;
    using VehicleConfigClass = TrafficSettings::VehicleConfigClass;
    using VehicleSensorsClass = TrafficSettings::VehicleSensorsClass;
    using VehicleOvertakingClass = TrafficSettings::VehicleOvertakingClass;
    using VehicleLightsClass = TrafficSettings::VehicleLightsClass;
    using VehicleAudioClass = TrafficSettings::VehicleAudioClass;
    using VehicleAlertClass = TrafficSettings::VehicleAlertClass;

    static constexpr float UPDATE_SPEED = 1.0f;            // seconds between fills once running
    static constexpr float AREA_OFFSET_MULTIPLIER = 0.9f;  // on the squared area radii
    static constexpr const char* PoolContainerName = "TEMPORARY TRAFFIC SPAWNER CONTAINER";
    static constexpr const char* VehicleCountKey = "Traffic Vehicles Amount";
    static constexpr const char* VehicleCountLimitSetting = "traffic.vehicleCountLimit";
    static constexpr int DefaultVehicleCountLimit = 200;

    TrafficManager();

    // The tags the traffic gives and compares: "Traffic Vehicle", "Traffic Obstruction" and
    // "Other Player" (templates name them, so they exist before any scene loads).
    static void AddTags();

    Ref<PlayerInTraffic> managingTrafficPlayer;
    std::vector<Ref<PlayerInTraffic>> trafficPlayers;
    bool enableNightMode = false;
    bool enableDebug = false;
    bool enablePause = false;
    bool enableForcedBrake = false;
    bool enablePlayerCollision = true;
    bool enableSkins = true;
    Ref<Camera> mainCamera;
    TrafficTagsLayersClass tagsLayers;
    TrafficRoadsClass trafficConfig;
    TrafficSpawningClass trafficSpawning;
    VehicleConfigClass vehicleConfig;
    VehicleSensorsClass vehicleSensors;
    VehicleOvertakingClass vehicleOvertaking;
    VehicleLightsClass vehicleLights;
    VehicleAudioClass vehicleAudio;
    VehicleAlertClass vehicleAlert;
    VehicleEventsClass vehicleEvents;
    std::vector<Ref<GameObject>> intersections;
    int totalEnabledTrafficVehicles = 0;
    std::vector<Ref<GameObject>> disabledTrafficVehicles;
    std::vector<Ref<GameObject>> spawnedStaticTrafficVehicles;
    std::vector<Ref<GameObject>> spawnedTrafficVehicles;
    std::vector<Ref<TrafficVehicleAI>> spawnedTrafficVehicleAIs;
    std::vector<Ref<Splines::SplineFollower>> spawnedTrafficVehicleSplineControllers;
    bool trafficReady = false;
    bool vehiclesInitialized = false;
    std::vector<Ref<TrafficRoad>> spawnableRoads;
    std::vector<Ref<TrafficRoad>> respawnRoads;
    float updateTime = 0.0f;
    Ref<GameObject> trafficPoolContainer;
    bool shouldRepaint = false;
    bool shouldUpdateCollisions = false;
    bool forceDebugLOD0 = false;

    // Pool tables, kept for the scene's life (the trailer choice reads the trailers').
    HashDictionary<VehicleCategory, VehiclePossibility> trafficVehicles;
    HashDictionary<VehicleCategory, VehiclePossibility> trafficTrailers;

    // Start-up, the frame step and the resets.
    void InitializeTraffic(bool far) override;
    void ResetTraffic();
    void FullResetTraffic();
    // Returns to the pool every active vehicle strictly closer than `radius` to `position`.
    void ResetTrafficInRadius(Vector3 position, float radius) override;
    void ForceTrafficLOD0();
    void ResetTrafficLOD();

    // The pool (TrafficManagerPool.cpp). One routine runs at a time: a fill waits for a removal or
    // another fill (the newest request replacing an older waiting one); a removal or regeneration
    // stops a running fill at its next step.
    void RegenerateVehiclePool(bool far, std::function<void()> callback = {});
    // Applies and stores the vehicle count (negative keeps it), then makes the missing copies.
    void UpdateVehicles(float maxVehicles);
    void UpdateVehicles(int amount) override { UpdateVehicles(float(amount)); }
    void RemoveAllVehicles();
    // Activates a pooled vehicle at a free point of a random spawnable road, or leaves it pooled.
    void EnableVehicle(Ref<GameObject> vehicle);
    void CoupleTrailer(Ref<TrafficVehicleAI> towVehicle, Ref<TrafficVehicleAI> trailer);
    // The weighted road list of one activation: each spawnable road's index ceiling(10 x density)
    // times, each entry inserted at a random place before the end.
    std::vector<int> WeightedRoadList() const;
    // Whether a routine of the pool is running or waiting.
    bool PoolBusy() const { return removalRequests > 0 || fillRunning || deferredFill; }

    // Roads and connections (TrafficManagerRoads.cpp).
    void AddTrafficRoadConnections(
        const std::vector<Ref<Splines::SplineControlPoint>>& checkSegments) override;
    const std::vector<std::vector<Ref<Splines::SplineControlPoint>>>& groupedSegments() const {
        return groups;
    }
    const std::vector<Ref<Splines::SplineConnection>>& groupConnection() const { return groupConnections; }

    // Player markers register themselves.
    void AddPlayer(Ref<PlayerInTraffic> player);
    void RemovePlayer(Ref<PlayerInTraffic> player);

    // TrafficRole.
    void SetEnableNightMode(bool on) override { enableNightMode = on; }
    void SetEnablePause(bool on) override { enablePause = on; }
    Ref<TrafficPlayerRole> managingPlayer() const override;
    // A marker that is not the traffic's own (PlayerInTraffic) leaves the traffic unmanaged.
    void SetManagingPlayer(Ref<TrafficPlayerRole> player) override;
    bool TrafficReady() const override { return trafficReady; }
    int MaxVehicles() const override { return trafficSpawning.maxVehicles; }
    bool EnableSkins() const override { return enableSkins; }
    bool EnablePlayerCollision() const override { return enablePlayerCollision; }
    // The vehicles' crash event as the run core takes it: raised with the vehicle events' crash.
    CrashEvent* onCrashed() override;
    std::vector<Ref<Splines::Spline>> playerRespawnRoads() const override;
    std::vector<Ref<TrafficPlayerRole>> players() const override;
    // WorldTrafficRole.
    void AddSpawnableRoad(Ref<TrafficRoadRole> road) override;
    void RemoveSpawnableRoad(Ref<TrafficRoadRole> road) override;
    void AddRespawnRoad(Ref<TrafficRoadRole> road) override;
    void RemoveRespawnRoad(Ref<TrafficRoadRole> road) override;
    void RemoveMissingRoads() override;
    void SetEnablePlayerCollision(bool on) override { enablePlayerCollision = on; }
    void SetEnableSkins(bool on) override { enableSkins = on; }
    const TrafficTagsLayersClass& tagsAndLayers() const override { return tagsLayers; }

    static void Reflect(TypeBuilder<TrafficManager>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    void FillStep();
    // Pool routines (TrafficManagerPool.cpp).
    Coroutine PoolRoutine(bool regenerate, std::function<void()> callback);
    Coroutine BuildTables();
    Coroutine RemovalRoutine();
    Coroutine FillRoutine(int generation);
    Coroutine DelayedUpdateVehicles(int generation);
    Coroutine ReleaseAndWait(Ref<GameObject> instance);
    void StartFill();
    void AddToPool(const Ref<TrafficVehicleAI>& driver);
    void LoadDriverFigure(const Ref<TrafficVehicleAI>& driver);
    int ReadStoredCount(int fallback) const;
    int ClampCount(int count) const;
    bool PointFree(Vector3 point) const;
    bool InSpawnArea(Vector3 point);

    CrashEvent crashEvent;
    bool crashForwarded = false;

    // Connection state of the road registry.
    std::vector<std::vector<Ref<Splines::SplineControlPoint>>> groups;
    std::vector<Ref<Splines::SplineConnection>> groupConnections;
    Ref<Splines::SplineConnection> currentRoadConnection;
    std::vector<Ref<Splines::SplineControlPoint>> connectionSegments;
    std::vector<Ref<Splines::SplineControlPoint>> allSegments;

    // Pool working state.
    HashDictionary<std::string, Ref<TrafficVehicleAI>> recyclablePoolVehicles;
    float _totalPossibility = 0.0f;
    bool _busyRemovingTraffic = false;
    int removalRequests = 0;     // removals asked for and not yet finished
    bool removalActive = false;  // a removal is releasing now
    bool fillRunning = false;
    bool fillStop = false;  // a removal asked the running fill to end
    bool deferredFill = false;
    CoroutineHandle _resumeUpdateVehiclesRoutine;
    int fillGeneration = 0;
    std::vector<Ref<GameObject>> _markedForDeletion;

    // Spawn working state.
    int randomRoadIndex = 0;
    float spawnDistanceBetweenPointAndPlayer = 0.0f;
    float noSpawnDistanceBetweenPointAndPlayer = 0.0f;
    std::vector<Vector3> points;
    std::vector<Ref<PlayerInTraffic>> targets;
    bool positionAvailable = false;
    std::vector<int> randomRoads;
    int vehicleListIndex = 0;
};

}  // namespace Orvex
