// The vehicle pool of TrafficManager: building the weight tables, filling, removing, activating
// pooled vehicles on the roads and coupling trailers.
#include <algorithm>
#include <cmath>

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/store/Settings.h"
#include "foundation/Utils.h"
#include "traffic/PlayerInTraffic.h"
#include "traffic/TrafficManager.h"
#include "traffic/TrafficRoad.h"
#include "traffic/TrafficVehicleAI.h"
#include "traffic/TrafficVehiclesBuilder.h"

namespace Orvex {
namespace {

// Finds the category's record, adding an empty one first if needed, so the pointer from Find can
// be dereferenced without a check.
VehiclePossibility& EntryOf(HashDictionary<TrafficEnums::VehicleCategory, VehiclePossibility>& table,
                            TrafficEnums::VehicleCategory category) {
    if (!table.ContainsKey(category)) table.Set(category, {});
    return *table.Find(category);
}

// A random place in [0, count) of a list: never its end once it holds anything.
template <class List>
int RandomPlace(const List& list) {
    return Random::Range(0, int(list.size()));
}

// Releases an instance of the asset system, or destroys one it did not make.
ReleaseResult ReleaseOrDestroy(const Ref<GameObject>& instance) {
    // The result goes back to the caller because NotYet means the release has to be asked for
    // again. An untracked instance is destroyed here and its result ends the loop in
    // ReleaseAndWait.
    const ReleaseResult result = AssetSystem::ReleaseInstance(instance);
    if (result == ReleaseResult::NotTracked && instance) Object::Destroy(instance);
    return result;
}

std::string AssetName(const AssetReference& reference) {
    return reference.Path().value_or(reference.AssetGUID());
}

}  // namespace

int TrafficManager::ClampCount(int count) const {
    const int limit = int(Settings::GetInt(VehicleCountLimitSetting, DefaultVehicleCountLimit));
    if (count <= limit) return count;
    Log::Warning("Traffic", "The traffic vehicle count {0} is above the limit {1}; {1} are kept", count,
                 limit);
    return limit;
}

int TrafficManager::ReadStoredCount(int fallback) const {
    // Negative stored counts become 0 before the limit applies: with a limit of 200, a stored -5
    // gives 0 and a stored 250 gives 200.
    return ClampCount(std::max(0, PlayerPrefs::GetInt(VehicleCountKey, fallback)));
}

void TrafficManager::RegenerateVehiclePool(bool far, std::function<void()> callback) {
    // With far set, the new vehicles keep out of the no-spawn area from the start; otherwise the
    // first fill may place them anywhere in the spawn area.
    vehiclesInitialized = far;
    trafficReady = false;
    trafficSpawning.maxVehicles = ReadStoredCount(trafficSpawning.maxVehicles);
    // Leaves before the request is counted. Without a routine to lower removalRequests again, the
    // pool would stay busy for good. The callback is not called in this case.
    if (!isActiveAndEnabled()) return;
    // Counted here and not in the routine, so PoolBusy is true at once and an UpdateVehicles call
    // made right afterwards waits its turn.
    ++removalRequests;
    _busyRemovingTraffic = true;
    if (fillRunning) fillStop = true;
    StartCoroutine(PoolRoutine(true, std::move(callback)));
}

void TrafficManager::RemoveAllVehicles() {
    trafficReady = false;
    if (!isActiveAndEnabled()) return;
    ++removalRequests;
    _busyRemovingTraffic = true;
    if (fillRunning) fillStop = true;
    StartCoroutine(PoolRoutine(false, {}));
}

// Waits poll in plain frame loops, so no predicate object holds the routine's locals across a
// suspension (one did, and read a load handle already freed).
// The removal, then (for a regeneration) the tables when still empty; one at a time, and never
// while a fill runs (the fill ends at its next step once asked to).
Coroutine TrafficManager::PoolRoutine(bool regenerate, std::function<void()> callback) {
    while (removalActive || fillRunning) co_await NextFrame{};
    // Nothing suspends between the end of the wait and this line, so two waiting routines cannot
    // both get past it.
    removalActive = true;
    co_await RemovalRoutine();
    if (regenerate) {
        recyclablePoolVehicles.Clear();
        // The tables are built once and then reused, since a removal resets only their spawned
        // counts. If no assets were found they are still empty, and the next regeneration tries
        // again.
        if (trafficVehicles.Empty()) co_await BuildTables();
    }
    removalActive = false;
    --removalRequests;
    _busyRemovingTraffic = removalRequests > 0;
    // Called last, when this request no longer counts as busy. An UpdateVehicles call made from
    // here can therefore start its fill directly, unless another request is waiting.
    if (callback) callback();
}

Coroutine TrafficManager::RemovalRoutine() {
    trafficReady = false;
    // The weights and indices stay; only the counts go back to 0, so the next fill makes every
    // copy again instead of taking the released ones for present.
    for (auto& [category, record] : trafficVehicles) std::ranges::fill(record.spawned, 0);
    // The vehicles are moved aside and the working lists emptied before the first suspension.
    // Releasing can take many frames, and during that time no other code should find a vehicle
    // that is on its way out.
    _markedForDeletion = spawnedTrafficVehicles;
    spawnedTrafficVehicles.clear();
    spawnedTrafficVehicleAIs.clear();
    spawnedTrafficVehicleSplineControllers.clear();
    disabledTrafficVehicles.clear();
    totalEnabledTrafficVehicles = 0;
    for (const Ref<GameObject>& vehicle : std::vector(_markedForDeletion)) co_await ReleaseAndWait(vehicle);
    _markedForDeletion.clear();
}

// "Not yet" is asked again the next frame; an instance the asset system did not make (a copy the
// multiplayer layer added at a hand-over) is destroyed directly.
Coroutine TrafficManager::ReleaseAndWait(Ref<GameObject> instance) {
    while (instance && ReleaseOrDestroy(instance) == ReleaseResult::NotYet) co_await NextFrame{};
}

Coroutine TrafficManager::BuildTables() {
    const Ref<TrafficVehiclesBuilder> builder = TrafficVehiclesBuilder::Instance();
    bool anyAsset = false;
    if (builder)
        for (const auto& [category, list] : builder->buildedAssets) anyAsset = anyAsset || !list.empty();
    if (!anyAsset) {
        Log::Warning("Traffic", "No builded vehicles found!");
        co_return;
    }
    // A copy of the builder's lists, because the loop below suspends during each load and must not
    // depend on the dictionary staying unchanged meanwhile.
    std::vector<std::pair<VehicleCategory, std::vector<TrafficVehiclesBuilder::BuildedAsset>>> catalogue;
    for (const auto& [category, list] : builder->buildedAssets) catalogue.emplace_back(category, list);
    for (const auto& [category, list] : catalogue) {
        for (int i = 0; i < int(list.size()); ++i) {
            // Checked before every load, since the container may have been destroyed while the
            // routine was suspended.
            if (!trafficPoolContainer) co_return;
            const InstantiateOperation load =
                list[i].assetReference.InstantiateAsync(trafficPoolContainer->transform());
            while (!load.IsDone()) co_await NextFrame{};
            const Ref<GameObject> instance = load.Result();
            const Ref<TrafficVehicleAI> driver =
                instance ? instance->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
            if (!driver) {
                if (instance) co_await ReleaseAndWait(instance);
                continue;
            }
            // A single NaN weight would make the fill's total NaN, which fails its test for a
            // total above 0, and then no vehicle at all would be made. A weight of 0 only leaves
            // out this asset.
            float weight = driver->aiConfig.possibility;
            if (!std::isfinite(weight) || weight < 0.0f) {
                Log::Error("Traffic", "The traffic vehicle \"{0}\" has the spawn weight {1}; it counts as 0",
                           AssetName(list[i].assetReference), weight);
                weight = 0.0f;
            }
            const VehicleCategory own = driver->aiConfig.category;
            // A trailer is loaded only to read its category and weight, then released. Its record
            // gets no spawned count because the fill goes through trafficVehicles alone.
            if (driver->aiConfig.isTrailer) {
                VehiclePossibility& record = EntryOf(trafficTrailers, own);
                record.indices.push_back(i);
                record.possibilities.push_back(weight);
                co_await ReleaseAndWait(instance);
            } else {
                VehiclePossibility& record = EntryOf(trafficVehicles, own);
                // Stores the position in the builder's list, since skipped assets leave gaps: if
                // entry 1 has no driver, the indices are 0 and 2. The three vectors of a record
                // grow together, so one k addresses the same asset in each.
                record.indices.push_back(i);
                record.possibilities.push_back(weight);
                record.spawned.push_back(0);
                // The instance loaded for its weight is kept, and the first fill uses it as the
                // first copy of this asset instead of loading another.
                recyclablePoolVehicles.Set(list[i].assetReference.AssetGUID(), driver);
            }
        }
    }
}

void TrafficManager::UpdateVehicles(float maxVehicles) {
    if (!std::isfinite(maxVehicles)) {
        Log::Error("Traffic", "The traffic vehicle count {0} is not a number; it stays {1}", maxVehicles,
                   trafficSpawning.maxVehicles);
        return;
    }
    if (maxVehicles >= 0.0f) {
        const float limit = float(Settings::GetInt(VehicleCountLimitSetting, DefaultVehicleCountLimit));
        // A value above the limit is cut to one more than the limit before the conversion, so a
        // huge float cannot overflow the int while ClampCount still sees an excess. With a limit
        // of 200, 1e12 becomes 201 and then 200. Fractions are dropped, so 12.7 gives 12.
        trafficSpawning.maxVehicles = ClampCount(maxVehicles > limit ? int(limit) + 1 : int(maxVehicles));
    }
    PlayerPrefs::SetInt(VehicleCountKey, trafficSpawning.maxVehicles);
    if (!isActiveAndEnabled()) return;
    if (PoolBusy()) {
        // The newest request replaces a waiting one.
        if (_resumeUpdateVehiclesRoutine) StopCoroutine(_resumeUpdateVehiclesRoutine);
        // Keeps PoolBusy true while the request waits. The new generation number makes any older
        // waiting routine end without starting a fill.
        deferredFill = true;
        _resumeUpdateVehiclesRoutine = StartCoroutine(DelayedUpdateVehicles(++fillGeneration));
        return;
    }
    StartFill();
}

Coroutine TrafficManager::DelayedUpdateVehicles(int generation) {
    while (removalRequests > 0 || fillRunning) co_await NextFrame{};
    if (generation != fillGeneration) co_return;
    // Cleared just before StartFill, with no suspension in between, so no other routine can slip
    // in before the pool is marked busy again.
    deferredFill = false;
    _resumeUpdateVehiclesRoutine = {};
    StartFill();
}

void TrafficManager::StartFill() {
    // A count of 0 means an empty pool. A fill only adds copies, so this case has to go through a
    // removal.
    if (trafficSpawning.maxVehicles == 0) {
        RemoveAllVehicles();
        return;
    }
    fillRunning = true;
    fillStop = false;
    StartCoroutine(FillRoutine(fillGeneration));
}

Coroutine TrafficManager::FillRoutine(int generation) {
    (void)generation;
    const Ref<TrafficVehiclesBuilder> builder = TrafficVehiclesBuilder::Instance();
    const int count = trafficSpawning.maxVehicles;
    // The sum covers every category, so a weight is a share of the whole traffic and not of its
    // own category.
    float total = 0.0f;
    for (const auto& [category, record] : trafficVehicles)
        for (const float weight : record.possibilities) total += weight;
    _totalPossibility = total;
    std::vector<VehicleCategory> categories;
    for (const auto& [category, record] : trafficVehicles) categories.push_back(category);

    for (const VehicleCategory category : categories) {
        // With a total of 0 there are no entries to visit, which avoids dividing by it. The fill
        // then ends as ready with nothing added.
        const std::size_t entries = total > 0.0f ? trafficVehicles.Find(category)->indices.size() : 0;
        for (std::size_t k = 0; k < entries; ++k) {
            const VehiclePossibility& record = *trafficVehicles.Find(category);
            const int index = record.indices[k];
            // Rounding up gives each asset with a positive weight at least one copy. Weights 3 and
            // 1 with a count of 10 give 7.5 and 2.5, so 8 and 3 copies: the pool holds 11, while
            // FillStep still aims for 10 active.
            const int amount = int(std::ceil(record.possibilities[k] / total * float(count)));
            const std::vector<TrafficVehiclesBuilder::BuildedAsset>* list =
                builder ? builder->buildedAssets.Find(category) : nullptr;
            if (list == nullptr || index >= int(list->size())) continue;
            const AssetReference reference = (*list)[std::size_t(index)].assetReference;
            // Starts from the copies already made, so a repeated fill adds only what is missing.
            // After the count is lowered the loop does not run for assets that have enough, and
            // the surplus stays in the pool.
            for (int copy = record.spawned[k]; copy < amount; ++copy) {
                if (fillStop) break;
                Ref<TrafficVehicleAI> driver;
                if (const Ref<TrafficVehicleAI>* kept = recyclablePoolVehicles.Find(reference.AssetGUID())) {
                    driver = *kept;
                    // Taken out of the table so that it serves one copy only; the next copy of the
                    // same asset is loaded.
                    recyclablePoolVehicles.Remove(reference.AssetGUID());
                }
                if (!driver) {
                    if (!trafficPoolContainer) break;
                    const InstantiateOperation load =
                        reference.InstantiateAsync(trafficPoolContainer->transform());
                    while (!load.IsDone()) co_await NextFrame{};
                    const Ref<GameObject> instance = load.Result();
                    driver = instance ? instance->GetComponent<TrafficVehicleAI>() : Ref<TrafficVehicleAI>();
                    if (!driver) {
                        if (instance) ReleaseOrDestroy(instance);
                        // A failed load uses up its turn, so a broken asset cannot hold the loop
                        // forever. It is not added to spawned, and a later fill tries it again.
                        continue;
                    }
                }
                // A copy that arrives after a removal asked the fill to stop still joins the lists,
                // so the removal releases it.
                AddToPool(driver);
                LoadDriverFigure(driver);
                ++trafficVehicles.Find(category)->spawned[k];
            }
            if (fillStop) break;
        }
        if (fillStop) break;
    }
    // A stopped fill does not report ready, because the removal that stopped it is about to empty
    // the lists. Clearing fillRunning below is what lets that removal go on.
    if (!fillStop) {
        trafficReady = true;
        recyclablePoolVehicles.Clear();
    }
    fillRunning = false;
    fillStop = false;
}

void TrafficManager::AddToPool(const Ref<TrafficVehicleAI>& driver) {
    const Ref<GameObject> vehicle = driver->gameObject();
    // These three lists grow together and are cleared together, so one index means the same
    // vehicle in all of them. EnableVehicle relies on this, which is why a missing spline
    // controller still takes a slot.
    spawnedTrafficVehicleSplineControllers.push_back(driver->splineController);
    spawnedTrafficVehicles.push_back(vehicle);
    spawnedTrafficVehicleAIs.push_back(driver);
    // Switched off before it leaves the inactive container, as it could otherwise become active
    // under the manager without a place on a road.
    vehicle->SetActive(false);
    vehicle->transform()->SetParent(transform());
    // The random place mixes the models, since activation takes from the front. Insertion is
    // before an existing entry, so the first vehicle added to an empty list stays last.
    disabledTrafficVehicles.insert(disabledTrafficVehicles.begin() + RandomPlace(disabledTrafficVehicles),
                                   vehicle);
    VehicleEventsClass::Connect(driver->aiEvents, Ref<TrafficManager>(this), &TrafficManager::vehicleEvents,
                                VehicleEventsClass::Forwarded::All);
}

void TrafficManager::LoadDriverFigure(const Ref<TrafficVehicleAI>& driver) {
    const Ref<TrafficVehiclesBuilder> builder = TrafficVehiclesBuilder::Instance();
    if (!driver->driverPosition || !builder) return;
    const std::string& place = driver->driverPosition->gameObject()->name();
    const std::vector<AssetReference>* figures = nullptr;
    for (const auto& [category, list] : builder->buildedDriverAssets) {
        const std::string_view name = NPCBuilder::CategoryName(category);
        // The figure category is the first whose name occurs in the name of the driver position's
        // object. An empty name is skipped because it would be found in any text.
        if (!name.empty() && place.find(name) != std::string::npos) {
            figures = &list;
            break;
        }
    }
    if (figures == nullptr || figures->empty()) return;
    // The fill does not wait for the figure, so the vehicle may be on the road before its driver
    // appears.
    const InstantiateOperation load =
        (*figures)[std::size_t(RandomPlace(*figures))].InstantiateAsync(driver->driverPosition);
    // A figure that arrives after its vehicle left the pool goes again.
    load.OnCompleted([vehicle = driver->gameObject(),
                      manager = Ref<TrafficManager>(this)](const InstantiateOperation& done) {
        const Ref<GameObject> figure = done.Result();
        if (!figure) return;
        const bool pooled = vehicle && manager &&
                            std::ranges::find(manager->spawnedTrafficVehicles, vehicle) !=
                                manager->spawnedTrafficVehicles.end();
        if (!pooled) ReleaseOrDestroy(figure);
    });
}

std::vector<int> TrafficManager::WeightedRoadList() const {
    std::vector<int> list;
    for (int r = 0; r < int(spawnableRoads.size()); ++r) {
        const Ref<TrafficRoad>& road = spawnableRoads[std::size_t(r)];
        if (!road) continue;
        // A density of 0.25 gives 2.5, which is above 0, 1 and 2, so the road is listed three
        // times. A density of 0 or less leaves the road out.
        for (int j = 0; road->density * 10.0f > float(j); ++j)
            list.insert(list.begin() + RandomPlace(list), r);
    }
    return list;
}

void TrafficManager::EnableVehicle(Ref<GameObject> vehicle) {
    randomRoads.clear();
    // Missing roads go first, because the weighted list holds positions in spawnableRoads and the
    // search below dereferences them without a check.
    std::erase_if(spawnableRoads, [](const Ref<TrafficRoad>& road) { return !road; });
    const auto found = std::ranges::find(spawnedTrafficVehicles, vehicle);
    vehicleListIndex =
        found == spawnedTrafficVehicles.end() ? -1 : int(found - spawnedTrafficVehicles.begin());
    if (vehicleListIndex == -1 || vehicleListIndex >= int(spawnedTrafficVehicleAIs.size())) {
        Log::Warning("Traffic", "Index {0} was out of range!", vehicleListIndex);
        std::erase_if(disabledTrafficVehicles, [](const Ref<GameObject>& entry) { return !entry; });
        // Dropped, so that the fill does not stall on a head that is not in the pool.
        std::erase(disabledTrafficVehicles, vehicle);
        return;
    }
    const std::size_t at = std::size_t(vehicleListIndex);
    const Ref<TrafficVehicleAI> driver = spawnedTrafficVehicleAIs[at];
    if (!driver) return;

    randomRoads = WeightedRoadList();
    // The list is already weighted and mixed, so its first road that allows the category serves as
    // the random draw. Roads that refuse the category need no new draw.
    const auto chosen = std::ranges::find_if(randomRoads, [&](int r) {
        return spawnableRoads[std::size_t(r)]->Allows(driver->aiConfig.category);
    });
    if (chosen == randomRoads.end()) return;
    randomRoadIndex = *chosen;
    const Ref<TrafficRoad> road = spawnableRoads[std::size_t(randomRoadIndex)];

    points.clear();
    if (road && road->spline) points = road->spline->SamplePositions();
    // Both end points are dropped below, so at least three samples are needed to leave one.
    // Returning here keeps the vehicle in the disabled list for a later attempt.
    if (points.size() < 3) return;
    points.erase(points.begin());
    points.pop_back();
    Utils::Shuffle(points);
    if (targets.size() != trafficPlayers.size()) targets = trafficPlayers;
    Utils::Shuffle(targets);

    for (const Vector3 point : points) {
        if (!InSpawnArea(point) || !PointFree(point)) continue;
        const Ref<Splines::SplineFollower> follower = spawnedTrafficVehicleSplineControllers[at];
        if (follower) {
            // The follower gets its spline and distance while the vehicle is still inactive, so it
            // does not show up at its old place first. The nearest point is a relative position
            // and has to be converted into a distance.
            follower->SetSpline(road->spline);
            const Splines::SplineProjection nearest = road->spline->GetNearestPoint(point);
            follower->SetAbsolutePosition(road->spline->RelativeToDistance(nearest.relative));
        }
        spawnedTrafficVehicles[at]->SetActive(true);
        // Only here does the vehicle leave the disabled list. If no point passes both tests, the
        // loop runs out and the vehicle remains pooled.
        std::erase(disabledTrafficVehicles, vehicle);
        ++totalEnabledTrafficVehicles;
        return;
    }
}

// Accepted when some active player has the point inside its spawn area and, once the first fill
// is done, outside its no-spawn area; every point passes when there are no players.
bool TrafficManager::InSpawnArea(Vector3 point) {
    positionAvailable = true;
    // The factor acts on the squared radius, so it shortens the radius itself by only about 5
    // percent: an area of 100 gives a limit of 9000, which is a distance of about 94.9.
    const float spawnLimit = trafficSpawning.spawnArea * trafficSpawning.spawnArea * AREA_OFFSET_MULTIPLIER;
    const float noSpawnLimit =
        trafficSpawning.noSpawnArea * trafficSpawning.noSpawnArea * AREA_OFFSET_MULTIPLIER;
    for (const Ref<PlayerInTraffic>& target : targets) {
        if (!target || !target->gameObject()->activeInHierarchy()) {
            // A missing or inactive player accepts nothing, so when all the players are inactive
            // every point is refused, unlike with an empty list.
            positionAvailable = false;
            continue;
        }
        const Vector3 position = target->transform()->position();
        const Vector3 forward = target->transform()->forward();
        // The offset moves the centre of the area along the player's forward direction, so the
        // area need not be centred on the player.
        spawnDistanceBetweenPointAndPlayer =
            (position + forward * trafficSpawning.spawnAreaOffset - point).SqrMagnitude();
        noSpawnDistanceBetweenPointAndPlayer =
            (position + forward * trafficSpawning.noSpawnAreaOffset - point).SqrMagnitude();
        if (spawnDistanceBetweenPointAndPlayer <= spawnLimit &&
            (!vehiclesInitialized || noSpawnDistanceBetweenPointAndPlayer > noSpawnLimit)) {
            positionAvailable = true;
            break;
        }
        positionAvailable = false;
    }
    return positionAvailable;
}

bool TrafficManager::PointFree(Vector3 point) const {
    const float gap = trafficSpawning.distanceBetweenVehicles;
    const auto near = [&](const Ref<GameObject>& object, float extra) {
        // Inactive objects do not block a point. This also keeps the pooled vehicles, including
        // the one being placed, out of the last loop below.
        if (!object || !object->activeInHierarchy()) return false;
        const float limit = extra + gap;
        return (object->transform()->position() - point).SqrMagnitude() < limit * limit;
    };
    for (const Ref<PlayerInTraffic>& player : trafficPlayers)
        if (player && near(player->gameObject(), 0.0f)) return false;
    // The length of the scale vector serves as the crossing's radius: a scale of (3, 0, 4) gives
    // 5, and with a gap of 10 the point must be at least 15 away.
    for (const Ref<GameObject>& crossing : intersections)
        if (crossing && near(crossing, crossing->transform()->localScale().Magnitude())) return false;
    for (const Ref<GameObject>& parked : spawnedStaticTrafficVehicles)
        if (parked && near(parked, parked->transform()->localScale().Magnitude())) return false;
    for (const Ref<GameObject>& other : spawnedTrafficVehicles)
        if (near(other, 0.0f)) return false;
    return true;
}

void TrafficManager::CoupleTrailer(Ref<TrafficVehicleAI> towVehicle, Ref<TrafficVehicleAI> trailer) {
    // The roles are fixed: the first vehicle must not be a trailer and the second must be one.
    // Nothing has been changed yet when either check fails.
    if (!towVehicle || !trailer || towVehicle->aiConfig.isTrailer || !trailer->aiConfig.isTrailer) {
        Log::Error("Traffic", "Vehicles cannot be coupled!");
        return;
    }
    if (trailer->coupling) {
        Log::Error("Traffic", "Vehicles are already coupled!");
        return;
    }
    towVehicle->trailer = trailer;
    trailer->towVehicle = towVehicle;
    if (trailer->vehicleBody) trailer->vehicleBody->SetIncludeLayers(tagsLayers.trafficTrailerIncludeLayers);
    // The trailer is moved to the couple point before the joint exists, so the joint does not have
    // to pull it there.
    if (towVehicle->couplePoint)
        trailer->transform()->SetPositionAndRotation(towVehicle->couplePoint->position(),
                                                     towVehicle->couplePoint->rotation());
    const Ref<Physics::ConfigurableJoint> joint =
        trailer->gameObject()->AddComponent<Physics::ConfigurableJoint>();
    trailer->coupling = joint;
    using Motion = Physics::ConfigurableJointMotion;
    // The trailer cannot shift against the tow vehicle, only turn: up to 30 degrees either way
    // about the joint's x axis and 90 about y, with z locked.
    joint->xMotion = joint->yMotion = joint->zMotion = Motion::Locked;
    joint->angularXMotion = Motion::Limited;
    joint->angularYMotion = Motion::Limited;
    joint->angularZMotion = Motion::Locked;
    joint->lowAngularXLimit = {-30.0f, 0.0f, 0.0f};
    joint->highAngularXLimit = {30.0f, 0.0f, 0.0f};
    joint->angularYLimit = {90.0f, 0.0f, 0.0f};
    // Automatic anchors are turned off before the anchor is set by hand, as they would otherwise
    // replace it.
    joint->SetAutoConfigureConnectedAnchor(false);
    joint->SetConnectedBody(towVehicle->vehicleBody);
    if (towVehicle->couplePoint) joint->SetConnectedAnchor(towVehicle->couplePoint->localPosition());
    joint->SetEnableCollision(false);
    joint->Refresh();
    // Connects the trailer's events to those of the tow vehicle, so what happens to the trailer
    // can be followed there.
    VehicleEventsClass::Connect(trailer->aiEvents, towVehicle, &TrafficVehicleAI::aiEvents,
                                VehicleEventsClass::Forwarded::TrailerToTow);
    if (trailer->cargoContainer) trailer->cargoContainer->SetActive(true);
}

}  // namespace Orvex
