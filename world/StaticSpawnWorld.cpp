/*
 * Loads and releases chunks and sectors through the WorldBuilder, started by a trigger or by
 * ForceAdd. Both kinds of load run as coroutines that announce the load, pause the physics if
 * required, wait for the builder, store the result and then raise the after event. Sector spawners
 * share two static tables: a count per chunk and key, which decides when a sector is loaded or
 * released, and a list of placed sectors, which finds the object to release. triggerEntered blocks
 * a second load by trigger, and sectorsCounted keeps each spawner's share of the counts to one.
 */
#include "world/StaticSpawnWorld.h"

#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/scene/Tags.h"
#include "engine/scene/Transform.h"
#include "world/ChunkController.h"
#include "world/WorldBuilder.h"
#include "world/WorldTrafficRole.h"

namespace Orvex {

namespace {

constexpr const char* SpawnerTag = "StaticSpawnWorld";

// Maps a chunk controller's instance id to its sector keys and their counts. A count that falls to
// 0 stays in the table until ForgetChunk or ResetShared removes it.
std::unordered_map<std::int32_t, std::map<std::string, int>>& Counters() {
    static std::unordered_map<std::int32_t, std::map<std::string, int>> counters;
    return counters;
}

// Without a builder the answer is false, so the physics is paused.
bool PhysicsWhileLoading() {
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    return builder && builder->enablePhysicsWhileLoading;
}

// Holds the physics in script mode for one load, unless the builder lets it run while loading.
std::optional<Physics::ScriptModeGuard> PauseForLoad() {
    // An empty optional means no pause. The guard moves out to the caller, whose scope then
    // decides how long the pause lasts.
    std::optional<Physics::ScriptModeGuard> guard;
    if (!PhysicsWhileLoading()) guard.emplace();
    return guard;
}

// A free function without captures, so ReleaseChunk can hand it to the builder as a callback that
// does not depend on the spawner.
void RemoveMissingRoads() {
    if (const Ref<WorldTrafficRole> traffic = FindInstance<WorldTrafficRole>()) traffic->RemoveMissingRoads();
}

}  // namespace

StaticSpawnWorld::StaticSpawnWorld() {
    Tags::Add(OtherPlayerTag);
}

std::vector<StaticSpawnWorld::PlacedSector>& StaticSpawnWorld::sectorCaches() {
    static std::vector<PlacedSector> caches;
    return caches;
}

// Looks up with find and not with the index operator, so that asking about an unknown chunk or key
// adds no entry.
int StaticSpawnWorld::SectorCount(const Ref<ChunkController>& chunk, const std::string& key) {
    if (!chunk) return 0;
    const auto found = Counters().find(chunk->GetInstanceID());
    if (found == Counters().end()) return 0;
    const auto count = found->second.find(key);
    return count == found->second.end() ? 0 : count->second;
}

// After this, RemoveUniqueSector finds no counts for the chunk and returns early, so sectors that
// should go through the builder must be released before.
void StaticSpawnWorld::ForgetChunk(std::int32_t chunkId) {
    Counters().erase(chunkId);
}

// Empties the tables only; the sector objects themselves are not destroyed here.
void StaticSpawnWorld::ResetShared() {
    Counters().clear();
    sectorCaches().clear();
}

// The handlers look the builder up each time an event fires instead of capturing it, so an event
// without a builder is simply dropped. They are added before ForceAdd so that the events of an
// automatic load are forwarded too.
void StaticSpawnWorld::Awake() {
    // Forward every own event to the builder's.
    worldEvents.onChunkInstantiatedBefore += [](const AssetReference& reference) {
        if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
            builder->worldEvents.onChunkInstantiatedBefore(reference);
    };
    worldEvents.onChunkInstantiatedAfter += [](Ref<ChunkController> chunk) {
        if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
            builder->worldEvents.onChunkInstantiatedAfter(chunk);
    };
    worldEvents.onChunkDestroyed += [](Ref<ChunkController> chunk) {
        if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
            builder->worldEvents.onChunkDestroyed(chunk);
    };
    worldEvents.onSectorInstantiatedBefore +=
        [](Ref<ChunkController> chunk, const AssetReference& reference) {
            if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
                builder->worldEvents.onSectorInstantiatedBefore(chunk, reference);
        };
    worldEvents.onSectorInstantiatedAfter += [](Ref<ChunkController> chunk, Ref<GameObject> sector) {
        if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
            builder->worldEvents.onSectorInstantiatedAfter(chunk, sector);
    };
    worldEvents.onSectorDestroyed += [](Ref<GameObject> sector) {
        if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
            builder->worldEvents.onSectorDestroyed(sector);
    };
    if (addAutomatically) ForceAdd();
}

// Only stores the request; OnTriggerEnter or ForceAdd starts the load later. A second call
// replaces the first.
void StaticSpawnWorld::AddChunkWithTrigger(const AssetReference& reference, bool isSynchronous,
                                           SingleCallback callback) {
    chunkAssetReference = reference;
    callbackSingle = std::move(callback);
    synchronous = isSynchronous;
}

// The keys must match those in the owner chunk's sectorPositions and sectorRotations. Do not
// replace the references while this spawner is counted in: RemoveUniqueSector walks the current
// keys and would lower the wrong counts.
void StaticSpawnWorld::AddSectorWithTrigger(
    const SerializableDictionary<std::string, AssetReference>& references, bool isSynchronous,
    MultipleCallback callback) {
    sectorAssetReferences = references;
    callbackMultiple = std::move(callback);
    synchronous = isSynchronous;
}

// An empty listener is dropped. The others run once, after the next sector load of this spawner,
// even if isLoaded is already true.
void StaticSpawnWorld::AddSectorPlacedListener(std::function<void()> listener) {
    if (listener) sectorPlacedListeners.push_back(std::move(listener));
}

void StaticSpawnWorld::ForceAdd() {
    // Set before the load starts, so that a truck entering meanwhile does not start another.
    triggerEntered = true;
    if (IsSector()) {
        AddUniqueSector();
        return;
    }
    // The callback holds a reference it can test, instead of a bare this, because the load may
    // finish after the spawner is gone.
    const Ref<StaticSpawnWorld> self = RefCast<StaticSpawnWorld>(Ref<Component>(this));
    AddChunk(chunkAssetReference, synchronous,
             [self](const AssetReference& reference, Ref<GameObject> chunk) {
                 if (!self || !chunk) return;
                 // From here on ownerChunk is the chunk just loaded, not the one the spawner had
                 // before.
                 self->ownerChunk = chunk->GetComponent<ChunkController>();
                 if (self->callbackSingle) self->callbackSingle(reference, chunk);
                 if (!self->addSectorsAutomatically) return;
                 for (const Ref<StaticSpawnWorld>& spawner :
                      chunk->GetComponentsInChildren<StaticSpawnWorld>(false)) {
                     // The spawner may itself sit below the loaded chunk; without this test it
                     // would call ForceAdd on itself again.
                     if (!spawner || spawner == self) continue;
                     spawner->synchronous = self->synchronous;
                     spawner->callbackMultiple = [](const std::vector<AssetReference>&,
                                                    const std::vector<Ref<GameObject>>&) {};
                     spawner->ForceAdd();
                 }
             });
}

// A sector spawner or an invalid reference ends the call silently, and the callback does not run.
void StaticSpawnWorld::AddChunk(const AssetReference& reference, bool isSynchronous,
                                SingleCallback callback) {
    if (!IsChunk() || !reference.RuntimeKeyIsValid()) return;
    StartCoroutine(AddChunkRoutine(reference, isSynchronous, std::move(callback)));
}

// The parameters are taken by value because the coroutine can outlive the caller's arguments.
Coroutine StaticSpawnWorld::AddChunkRoutine(AssetReference reference, bool isSynchronous,
                                            SingleCallback callback) {
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder) co_return;
    worldEvents.onChunkInstantiatedBefore(reference);
    // Lives until this load ends, however it ends.
    std::optional<Physics::ScriptModeGuard> pause = PauseForLoad();
    const WorldOperation<Ref<GameObject>> operation = builder->AddSingle(reference, isSynchronous, callback);
    co_await operation.Wait();
    // Clearing triggerEntered lets the next entry try again, and leaving the coroutine ends the
    // pause.
    if (!operation.Succeeded() || !operation.Result()) {
        Log::Error(SpawnerTag, "{0}: the chunk was not loaded; the next entry tries again", name());
        triggerEntered = false;
        co_return;
    }
    chunkCache = operation.Result();
    // Only an automatic spawner takes the chunk as its child, at its own pose, and initializes the
    // controller. Otherwise the chunk is not moved here.
    if (addAutomatically) {
        chunkCache->transform()->SetParent(transform(), true);
        chunkCache->transform()->SetLocalPositionAndRotation(Vector3::zero, Quaternion::identity);
        chunkControllerCache = chunkCache->GetComponent<ChunkController>();
        if (chunkControllerCache) chunkControllerCache->Initialize();
    }
    // The pause ends before the event, so the handlers run without this load's guard.
    pause.reset();
    isLoaded = true;
    worldEvents.onChunkInstantiatedAfter(chunkControllerCache);
}

// Counts this spawner's keys once, however often it is called. The callback runs before the call
// returns and does not wait for the sectors; AddSectorPlacedListener is the way to wait for them.
void StaticSpawnWorld::AddUniqueSector(std::function<void()> callback) {
    if (!ownerChunk || sectorsCounted) {
        if (callback) callback();
        return;
    }
    sectorsCounted = true;
    auto& counts = Counters()[ownerChunk->GetInstanceID()];
    std::vector<AssetReference> references;
    std::vector<std::string> keys;
    for (const auto& [key, reference] : sectorAssetReferences) {
        // Only the first spawner to want a key loads it. With two spawners on one key, the count
        // goes 0 to 1 with a load, then 1 to 2 without; on leaving, 2 to 1 keeps the sector and 1
        // to 0 releases it.
        if (++counts[key] == 1) {
            references.push_back(reference);
            keys.push_back(key);
        }
    }
    if (!references.empty()) StartCoroutine(AddSectorRoutine(std::move(references), std::move(keys)));
    if (callback) callback();
}

Coroutine StaticSpawnWorld::AddSectorRoutine(std::vector<AssetReference> references,
                                             std::vector<std::string> keys) {
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (!builder || !IsSector()) co_return;
    std::optional<Physics::ScriptModeGuard> pause = PauseForLoad();
    for (const AssetReference& reference : references)
        worldEvents.onSectorInstantiatedBefore(ownerChunk, reference);
    const auto operation = builder->AddMultiple(references, synchronous);
    co_await operation.Wait();
    _tempSectors = operation.Result();
    const Ref<ChunkController> chunk = ownerChunk;
    // Results and keys are paired by index, so the builder's results must keep the order of the
    // references. The double bound covers a shorter result.
    for (std::size_t i = 0; i < _tempSectors.size() && i < keys.size(); ++i) {
        const Ref<GameObject>& sector = _tempSectors[i];
        // A null result is neither placed nor listed.
        if (!sector) continue;
        PlaceSector(sector, keys[i], !addAutomatically);
        sectorCaches().push_back({sector, chunk ? chunk->GetInstanceID() : 0, keys[i]});
    }
    pause.reset();
    isLoaded = true;
    // Fires for null results as well, so handlers must test the sector.
    for (const Ref<GameObject>& sector : _tempSectors) worldEvents.onSectorInstantiatedAfter(chunk, sector);
    // The list is moved out first, so a listener that adds another one does not change the vector
    // being walked; the new one waits for the next load.
    auto listeners = std::move(sectorPlacedListeners);
    sectorPlacedListeners.clear();
    for (const auto& listener : listeners) listener();
}

// An automatic spawner becomes the sector's parent; otherwise the sector goes beside the spawner,
// under the same parent. The pose from the chunk is local to that parent. A missing position or
// rotation is logged and replaced by zero or identity, so the sector is still placed.
void StaticSpawnWorld::PlaceSector(const Ref<GameObject>& sector, const std::string& key,
                                   bool keepWorldPose) {
    const Ref<Transform> parent = addAutomatically ? transform() : transform()->parent();
    sector->transform()->SetParent(parent, keepWorldPose);
    const Vector3* position = ownerChunk ? ownerChunk->sectorPositions.Find(key) : nullptr;
    const Quaternion* rotation = ownerChunk ? ownerChunk->sectorRotations.Find(key) : nullptr;
    if (position == nullptr || rotation == nullptr)
        Log::Error(SpawnerTag, "{0}: the chunk has no pose for sector {1}", name(), key);
    sector->transform()->SetLocalPositionAndRotation(position ? *position : Vector3::zero,
                                                     rotation ? *rotation : Quaternion::identity);
}

void StaticSpawnWorld::RemoveUniqueSector() {
    if (!sectorsCounted) return;
    // Cleared before the early returns below, so a later entry can count again.
    sectorsCounted = false;
    auto& caches = sectorCaches();
    // Drops entries whose object is already gone, so that no dead sector is picked for release.
    std::erase_if(caches, [](const PlacedSector& placed) { return !placed.sector; });
    std::vector<Ref<GameObject>> released;
    const std::int32_t chunkId = ownerChunk ? ownerChunk->GetInstanceID() : 0;
    const auto counts = Counters().find(chunkId);
    if (counts == Counters().end()) return;
    for (const auto& [key, reference] : sectorAssetReferences) {
        const auto count = counts->second.find(key);
        // Keeps a count from falling below 0 when the key was never counted or is already used up.
        if (count == counts->second.end() || count->second <= 0) continue;
        if (--count->second != 0) continue;
        for (auto placed = caches.begin(); placed != caches.end(); ++placed) {
            if (placed->chunkId != chunkId || placed->key != key) continue;
            released.push_back(placed->sector);
            // Erasing invalidates the iterator, so the loop must end right here.
            caches.erase(placed);
            break;
        }
    }
    // The event comes before the removal, while the handlers can still use the sector.
    for (const Ref<GameObject>& sector : released) worldEvents.onSectorDestroyed(sector);
    if (released.empty()) return;
    if (const Ref<WorldBuilder> builder = WorldBuilder::Instance())
        builder->RemoveMultiple(std::move(released));
}

void StaticSpawnWorld::ReleaseChunk(const Ref<GameObject>& chunk) {
    const Ref<WorldBuilder> builder = WorldBuilder::Instance();
    if (builder && chunk) builder->RemoveSingle(chunk, RemoveMissingRoads);
}

void StaticSpawnWorld::OnTriggerEnter(Ref<Physics::Collider> other) {
    if (!enabled() || triggerEntered || !ownerChunk || !other) return;
    if (IsChunk()) {
        if (!other->CompareTag(PlayerTag) && !other->CompareTag(OtherPlayerTag)) return;
        // A rotated chunk has its ends swapped, so the link to test swaps too. Without a spawner
        // linked on that side, nothing is loaded.
        const bool atEnd =
            ownerChunk->rotated ? bool(ownerChunk->previousChunkSpawner) : bool(ownerChunk->nextChunkSpawner);
        if (!atEnd) return;
        // Must precede AddChunk: a load that fails during the call resets the flag, and setting it
        // afterwards would block the retry.
        triggerEntered = true;
        const Ref<StaticSpawnWorld> self = RefCast<StaticSpawnWorld>(Ref<Component>(this));
        AddChunk(chunkAssetReference, synchronous,
                 [self](const AssetReference& reference, Ref<GameObject> chunk) {
                     if (self && self->callbackSingle) self->callbackSingle(reference, chunk);
                 });
        return;
    }
    // Sectors follow the PlayerTag truck only, while chunks also react to OtherPlayerTag.
    if (!other->CompareTag(PlayerTag)) return;
    triggerEntered = true;
    AddUniqueSector();
}

void StaticSpawnWorld::OnTriggerExit(Ref<Physics::Collider> other) {
    if (!enabled() || !triggerEntered || !ownerChunk || !other) return;
    if (IsChunk()) {
        if (!other->CompareTag(PlayerTag) && !other->CompareTag(OtherPlayerTag)) return;
        // With nothing to do on exit, triggerEntered stays true and the spawner does not load
        // again.
        if (!destroyChunkOnExit && !onExit) return;
        // The opposite link to the one tested on entry.
        const bool atStart =
            ownerChunk->rotated ? bool(ownerChunk->nextChunkSpawner) : bool(ownerChunk->previousChunkSpawner);
        if (!atStart) return;
        triggerEntered = false;
        if (destroyChunkOnExit) ReleaseChunk(destroyChunkOnExit->gameObject());
        if (onExit) onExit();
        return;
    }
    if (!other->CompareTag(PlayerTag)) return;
    triggerEntered = false;
    RemoveUniqueSector();
}

void StaticSpawnWorld::OnDestroy() {
    if (!releaseCacheOnDestroy || !WorldBuilder::Instance()) return;
    // A spawner without a chunk gives its sector counts back as if the truck had left, so sectors
    // wanted by other spawners stay.
    if (chunkCache) {
        worldEvents.onChunkDestroyed(chunkControllerCache);
        ReleaseChunk(chunkCache);
    } else {
        RemoveUniqueSector();
    }
}

// Callbacks, caches, listeners and sectorsCounted are runtime state and are not registered.
void StaticSpawnWorld::Reflect(TypeBuilder<StaticSpawnWorld>& type) {
    type.Base<Behaviour>()
        .Field("isLoaded", &StaticSpawnWorld::isLoaded)
        .Field("spawnType", &StaticSpawnWorld::spawnType)
        .Field("addAutomatically", &StaticSpawnWorld::addAutomatically)
        .Field("synchronous", &StaticSpawnWorld::synchronous)
        .Field("addSectorsAutomatically", &StaticSpawnWorld::addSectorsAutomatically)
        .Field("releaseCacheOnDestroy", &StaticSpawnWorld::releaseCacheOnDestroy)
        .Field("ownerChunk", &StaticSpawnWorld::ownerChunk)
        .Field("destroyChunkOnExit", &StaticSpawnWorld::destroyChunkOnExit)
        .Field("chunkAssetReference", &StaticSpawnWorld::chunkAssetReference)
        .Field("sectorAssetReferences", &StaticSpawnWorld::sectorAssetReferences)
        .Field("triggerEntered", &StaticSpawnWorld::triggerEntered)
        .Method("ForceAdd", &StaticSpawnWorld::ForceAdd);
}

}  // namespace Orvex
