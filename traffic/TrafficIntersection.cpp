/*
 * Holds vehicles at a junction and lets them cross one at a time. Entering puts the junction's own
 * object among the driver's detected obstructions and brakes it; Release takes that object out
 * again for one driver, which stays queued and counted until its collider leaves. Update runs the
 * check and never releases while allowedVehicle is set. The per-road queues, allVehicles,
 * queuedColliders and totalVehicles describe the same vehicles, so a change to one has to be
 * matched in the others.
 */
#include "traffic/TrafficIntersection.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehicleAIReferencer.h"

namespace Orvex {

void TrafficIntersection::Awake() {
    if (const Ref<TrafficManager> manager = TrafficManager::Instance())
        manager->intersections.push_back(gameObject());
}

void TrafficIntersection::OnDestroy() {
    if (const Ref<TrafficManager> manager = TrafficManager::Instance())
        std::erase(manager->intersections, gameObject());
}

// Without a manager, the tag comes from a default-constructed settings group.
Ref<TrafficVehicleAI> TrafficIntersection::Recognise(const Ref<Physics::Collider>& other) {
    if (!other) return {};
    const Ref<TrafficManager> manager = TrafficManager::Instance();
    const std::string& tag = manager ? manager->tagsLayers.trafficVehicleTag
                                     : TrafficManager::TrafficTagsLayersClass().trafficVehicleTag;
    if (other->gameObject()->tag() != tag) return {};
    const Ref<TrafficVehicleAIReferencer> referencer =
        other->gameObject()->GetComponent<TrafficVehicleAIReferencer>();
    return referencer ? referencer->trafficVehicleAI : Ref<TrafficVehicleAI>();
}

void TrafficIntersection::OnTriggerEnter(Ref<Physics::Collider> other) {
    _detectedAI = Recognise(other);
    const Ref<TrafficVehicleAI> driver = _detectedAI;
    if (!driver || driver->aiConfig.isStatic || driver->aiConfig.isTrailer || !driver->currentTrafficRoad)
        return;
    // The crossing vehicle may touch the volume again with another collider; it must not be
    // stopped a second time.
    if (driver == allowedVehicle) return;
    const Ref<TrafficRoad> road = driver->currentTrafficRoad;
    if (std::ranges::find(allowedRoads, road) == allowedRoads.end()) return;
    if (!roadVehiclesQueue.ContainsKey(road)) roadVehiclesQueue.Set(road, {});
    Queue& queue = *roadVehiclesQueue.Find(road);
    // A driver queues once, paired with the collider that came in first. Its other colliders add
    // no pair, so their exits are ignored.
    if (std::ranges::find(queue, driver) != queue.end()) return;
    queue.push_back(driver);
    allVehicles.push_back(driver);
    queuedColliders.emplace_back(other, driver);
    driver->aiState.detectedObstructions.insert(gameObject());
    driver->aiState.braking = true;
    ++totalVehicles;
}

void TrafficIntersection::OnTriggerExit(Ref<Physics::Collider> other) {
    const auto entry =
        std::ranges::find_if(queuedColliders, [&](const auto& queued) { return queued.first == other; });
    if (entry == queuedColliders.end()) return;
    const Ref<TrafficVehicleAI> driver = entry->second;
    // The driver was destroyed while queued, so there is no state to restore, only entries to
    // clear.
    if (!driver) {
        DropVanished();
        return;
    }
    if (driver->aiConfig.isStatic || driver->aiConfig.isTrailer) return;
    if (std::ranges::find(allVehicles, driver) == allVehicles.end()) {
        queuedColliders.erase(entry);
        return;
    }
    _temporaryRoad = {};
    for (auto& [road, queue] : roadVehiclesQueue)
        if (std::ranges::find(queue, driver) != queue.end()) {
            _temporaryRoad = road;
            break;
        }
    if (!_temporaryRoad) return;
    std::erase(*roadVehiclesQueue.Find(_temporaryRoad), driver);
    std::erase(allVehicles, driver);
    driver->aiState.detectedObstructions.erase(gameObject());
    // The brake stays on while something else still obstructs the driver.
    driver->aiState.braking = !driver->aiState.detectedObstructions.empty();
    queuedColliders.erase(entry);
    if (allowedVehicle == driver) allowedVehicle = {};
    --totalVehicles;
}

// The count falls by the number of entries removed: with 3 vehicles of which 1 is gone, 3 - (3 -
// 2) = 2.
void TrafficIntersection::DropVanished() {
    std::erase_if(queuedColliders, [](const auto& queued) { return !queued.second; });
    const int before = int(allVehicles.size());
    std::erase_if(allVehicles, [](const Ref<TrafficVehicleAI>& driver) { return !driver; });
    for (auto& [road, queue] : roadVehiclesQueue)
        std::erase_if(queue, [](const Ref<TrafficVehicleAI>& driver) { return !driver; });
    totalVehicles = std::max(0, totalVehicles - (before - int(allVehicles.size())));
}

void TrafficIntersection::Update() {
    updateTime += Time::deltaTime();
    // The time keeps growing while the junction is empty, so a vehicle arriving after a quiet
    // spell can be released at the next Update without waiting a full second.
    if (updateTime < UPDATE_SPEED || totalVehicles == 0) return;
    updateTime = 0.0f;
    DropVanished();
    // A parked vehicle gives up its turn so that it cannot block the others. It stays queued, but
    // Release looks for the junction among a driver's obstructions and had already removed it from
    // this one.
    if (allowedVehicle && allowedVehicle->aiState.parked) allowedVehicle = {};
    if (allowedVehicle) return;
    Release();
}

// Queues in random order (each inserted before an existing entry, never at the end once one is
// in), then by right of way ascending, stable: Lower (-1) first, Higher (2) last. It reads
// inverted, but it is the order the junctions are laid out for.
void TrafficIntersection::Release() {
    _filteredRoads.clear();
    for (const auto& [road, queue] : roadVehiclesQueue) {
        if (queue.empty()) continue;
        // Stores a pointer into roadVehiclesQueue, so that dictionary must not change until the
        // loop below is done.
        _filteredRoads.insert(_filteredRoads.begin() + Random::Range(0, int(_filteredRoads.size())),
                              {road, &queue});
    }
    // An empty road reference counts as 0, the same as Default. Roads with 1, -1 and 0 come out as
    // -1, 0, 1.
    std::ranges::stable_sort(_filteredRoads, {},
                             [](const auto& pair) { return pair.first ? int(pair.first->rightOfWay) : 0; });
    const Ref<GameObject> self = gameObject();
    for (const auto& [road, queue] : _filteredRoads)
        for (const Ref<TrafficVehicleAI>& driver : *queue) {
            const auto& obstructions = driver->aiState.detectedObstructions;
            // The junction must be the only thing holding the driver. One that is also blocked by
            // something else is passed over for the next in its queue, then for the next road; if
            // nobody qualifies, the next check tries again. Drivers are used without a null test
            // because Update calls DropVanished first.
            if (obstructions.size() != 1 || !obstructions.contains(self)) continue;
            allowedVehicle = driver;
            driver->aiState.detectedObstructions.erase(self);
            driver->aiState.braking = false;
            return;
        }
}

// The live queue state is listed along with allowedRoads, while the collider pairs and the scratch
// members are not.
void TrafficIntersection::Reflect(TypeBuilder<TrafficIntersection>& type) {
    using T = TrafficIntersection;
    type.Base<Behaviour>()
        .Field("allowedRoads", &T::allowedRoads)
        .Field("totalVehicles", &T::totalVehicles)
        .Field("allowedVehicle", &T::allowedVehicle)
        .Field("roadVehiclesQueue", &T::roadVehiclesQueue)
        .Field("allVehicles", &T::allVehicles)
        .Field("updateTime", &T::updateTime);
}

}  // namespace Orvex
