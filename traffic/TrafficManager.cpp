/*
 * Starts the traffic, keeps it topped up and passes players, roads and crash events on to its
 * callers. Awake makes the pool container and registers the players before InitializeTraffic,
 * which regenerates the pool and then asks for its vehicles. Once a fill has set trafficReady,
 * Update applies changed settings and lets FillStep offer vehicles from the front of
 * disabledTrafficVehicles to EnableVehicle. The flag vehiclesInitialized ties the resets to this:
 * while it is false, Update fills on every frame and vehicles may appear close to a player.
 */
#include "traffic/TrafficManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "foundation/Colors.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

TrafficManager::TrafficManager() = default;

void TrafficManager::AddTags() {
    const TrafficTagsLayersClass defaults;
    for (const std::string& tag :
         {defaults.trafficVehicleTag, defaults.trafficObstructionTag, defaults.otherPlayerTag})
        Tags::Add(tag);
}

void TrafficManager::Awake() {
    AddTags();
    mainCamera = Camera::main();
    trafficPoolContainer = GameObject::Create(PoolContainerName);
    // Copies are loaded under this inactive parent, so they stay inactive in the hierarchy until
    // AddToPool moves them out.
    trafficPoolContainer->SetActive(false);
    // Markers made before the manager could not register themselves.
    for (const Ref<PlayerInTraffic>& marker : FindObjectsOfType<PlayerInTraffic>(true)) AddPlayer(marker);
    InitializeTraffic(false);
}

void TrafficManager::InitializeTraffic(bool far) {
    if (!managingTrafficPlayer) {
        const std::string& colour = Colors::LightCyan();
        Log::Warning("Traffic", "Traffic managing player is not assigned! (Call <color=\"" + colour +
                                    "\">InitializeTraffic()</color> after assigning a player)");
        return;
    }
    // The callback runs after the old vehicles are released and the weight tables are built,
    // because the fill needs the weights to share out the count.
    RegenerateVehiclePool(far, [manager = Ref<TrafficManager>(this)] {
        if (manager) manager->UpdateVehicles(float(manager->trafficSpawning.maxVehicles));
    });
}

void TrafficManager::Update() {
    if (!trafficReady || !managingTrafficPlayer) return;
    // shouldRepaint holds the value last applied, so the drivers are repainted once per change and
    // not on every frame. shouldUpdateCollisions works the same way.
    if (enableSkins != shouldRepaint) {
        shouldRepaint = enableSkins;
        for (const Ref<TrafficVehicleAI>& driver : spawnedTrafficVehicleAIs)
            if (driver) driver->ForceRepaint(enableSkins);
    }
    if (enablePlayerCollision != shouldUpdateCollisions) {
        shouldUpdateCollisions = enablePlayerCollision;
        for (const Ref<TrafficVehicleAI>& driver : spawnedTrafficVehicleAIs)
            if (driver) driver->UpdateExcludeCollision();
    }
    updateTime += Time::deltaTime();
    if (vehiclesInitialized && updateTime < UPDATE_SPEED) return;
    updateTime = 0.0f;
    FillStep();
}

void TrafficManager::FillStep() {
    // The local n counts attempts, not successes: with 7 of 10 active, EnableVehicle is called at
    // most three times, even if no place is found. The real total is raised by EnableVehicle
    // itself.
    int n = totalEnabledTrafficVehicles;
    if (n == trafficSpawning.maxVehicles || spawnableRoads.empty() || disabledTrafficVehicles.empty() ||
        spawnedTrafficVehicles.empty())
        return;
    // At most (maximum - active) attempts, each on the head of the disabled list.
    while (n < trafficSpawning.maxVehicles && !disabledTrafficVehicles.empty()) {
        EnableVehicle(disabledTrafficVehicles.front());
        ++n;
    }
    // Set even when some attempts failed. From here on fills come once per UPDATE_SPEED and keep
    // out of the no-spawn area.
    vehiclesInitialized = true;
}

void TrafficManager::ResetTraffic() {
    // With the flag set, replacements come at the normal interval and outside the no-spawn area.
    // FullResetTraffic clears it instead, so its refill may start on the next frame and close to
    // players.
    vehiclesInitialized = true;
    for (const Ref<TrafficVehicleAI>& driver : std::vector(spawnedTrafficVehicleAIs))
        if (driver && driver->gameObject()->activeInHierarchy()) driver->ResetVehicle();
}

void TrafficManager::FullResetTraffic() {
    vehiclesInitialized = false;
    for (const Ref<TrafficVehicleAI>& driver : std::vector(spawnedTrafficVehicleAIs))
        if (driver && driver->gameObject()->activeInHierarchy()) driver->ResetVehicle();
}

void TrafficManager::ResetTrafficInRadius(Vector3 position, float radius) {
    for (const Ref<TrafficVehicleAI>& driver : std::vector(spawnedTrafficVehicleAIs)) {
        if (!driver || !driver->gameObject()->activeInHierarchy()) continue;
        if ((position - driver->transform()->position()).SqrMagnitude() < radius * radius)
            driver->ResetVehicle();
    }
}

void TrafficManager::ForceTrafficLOD0() {
    forceDebugLOD0 = true;
    for (const Ref<TrafficVehicleAI>& driver : spawnedTrafficVehicleAIs)
        if (driver) driver->UpdateLOD(0);
}

void TrafficManager::ResetTrafficLOD() {
    forceDebugLOD0 = false;
    for (const Ref<TrafficVehicleAI>& driver : spawnedTrafficVehicleAIs)
        if (driver) driver->UpdateLOD(-1);
}

void TrafficManager::AddPlayer(Ref<PlayerInTraffic> player) {
    // A marker can be found by Awake and also register itself, so a second entry is refused here.
    if (player && std::ranges::find(trafficPlayers, player) == trafficPlayers.end())
        trafficPlayers.push_back(player);
}

void TrafficManager::RemovePlayer(Ref<PlayerInTraffic> player) {
    std::erase(trafficPlayers, player);
    std::erase_if(trafficPlayers, [](const Ref<PlayerInTraffic>& marker) { return !marker; });
}

Ref<TrafficPlayerRole> TrafficManager::managingPlayer() const {
    return RefCast<TrafficPlayerRole>(managingTrafficPlayer);
}

void TrafficManager::SetManagingPlayer(Ref<TrafficPlayerRole> player) {
    managingTrafficPlayer = RefCast<PlayerInTraffic>(player);
}

TrafficRole::CrashEvent* TrafficManager::onCrashed() {
    if (!crashForwarded) {
        // The listener is added on the first request only; a second one would raise crashEvent
        // twice for a single crash.
        crashForwarded = true;
        vehicleEvents.onCrashed.Create().AddListener(
            this, [this](Ref<TrafficVehicleAI> vehicle, Ref<GameObject> hit, std::function<void()> settle) {
                crashEvent.Invoke(Ref<TrafficVehicleRole>(vehicle), hit, settle);
            });
    }
    return &crashEvent;
}

std::vector<Ref<Splines::Spline>> TrafficManager::playerRespawnRoads() const {
    std::vector<Ref<Splines::Spline>> splines;
    for (const Ref<TrafficRoad>& road : respawnRoads)
        if (road && road->spline) splines.push_back(road->spline);
    return splines;
}

std::vector<Ref<TrafficPlayerRole>> TrafficManager::players() const {
    std::vector<Ref<TrafficPlayerRole>> markers;
    for (const Ref<PlayerInTraffic>& marker : trafficPlayers)
        if (marker) markers.push_back(RefCast<TrafficPlayerRole>(marker));
    return markers;
}

}  // namespace Orvex
