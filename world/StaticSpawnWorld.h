#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"
#include "game/SectorSpawnerRole.h"
#include "world/WorldEvents.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Orvex {

class ChunkController;

// A chunk spawner at a road end (armed by the road chain, loads the next chunk when a player's
// truck enters) or a sector spawner along a chunk (loads its sectors while the local truck is near,
// counted per chunk and key so overlapping spawners share a sector).
class StaticSpawnWorld : public Behaviour, public SectorSpawnerRole {
public:
    enum class SpawnType { Chunk = 0, Sector = 1 };
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* OtherPlayerTag = "Other Player";
    using SingleCallback = std::function<void(const AssetReference&, Ref<GameObject>)>;
    using MultipleCallback =
        std::function<void(const std::vector<AssetReference>&, const std::vector<Ref<GameObject>>&)>;

    bool isLoaded = false;
    SpawnType spawnType = SpawnType::Chunk;
    bool addAutomatically = false;
    bool synchronous = false;
    bool addSectorsAutomatically = false;
    bool releaseCacheOnDestroy = false;
    Ref<ChunkController> ownerChunk;
    std::function<void()> onExit;
    Ref<ChunkController> destroyChunkOnExit;
    AssetReference chunkAssetReference;
    SerializableDictionary<std::string, AssetReference> sectorAssetReferences;
    WorldEvents worldEvents;
    SingleCallback callbackSingle;
    // Stored by AddSectorWithTrigger and the automatic add; no load runs it.
    MultipleCallback callbackMultiple;
    Ref<GameObject> chunkCache;
    Ref<ChunkController> chunkControllerCache;
    bool triggerEntered = false;
    std::vector<Ref<GameObject>> _tempSectors;

    StaticSpawnWorld();

    bool AddAutomatically() const { return addAutomatically; }
    bool AddManually() const { return !addAutomatically; }
    bool IsChunk() const { return spawnType == SpawnType::Chunk; }
    bool IsSector() const { return spawnType == SpawnType::Sector; }

    void AddChunkWithTrigger(const AssetReference& reference, bool isSynchronous, SingleCallback callback);
    void AddSectorWithTrigger(const SerializableDictionary<std::string, AssetReference>& references,
                              bool isSynchronous, MultipleCallback callback);
    void ForceAdd();
    void AddChunk(const AssetReference& reference, bool isSynchronous, SingleCallback callback);
    void AddUniqueSector(std::function<void()> callback = {});
    void RemoveUniqueSector();

    // SectorSpawnerRole
    bool IsLoaded() const override { return isLoaded; }
    void AddSectorPlacedListener(std::function<void()> listener) override;

    // A placed sector: its object, the owner chunk's controller id and its key.
    struct PlacedSector {
        Ref<GameObject> sector;
        std::int32_t chunkId = 0;
        std::string key;
    };
    // Every placed sector of every spawner, in load order (shared by the scene's spawners).
    static std::vector<PlacedSector>& sectorCaches();
    // How many entered sector spawners of a chunk want a key; 0 when none.
    static int SectorCount(const Ref<ChunkController>& chunk, const std::string& key);
    // Drops a chunk's counts (its controller goes).
    static void ForgetChunk(std::int32_t chunkId);
    // Clears the shared tables (a new world).
    static void ResetShared();

    static void Reflect(TypeBuilder<StaticSpawnWorld>& type);

    // A player's truck enters or leaves the trigger volume.
    void OnTriggerEnter(Ref<Physics::Collider> other) override;
    void OnTriggerExit(Ref<Physics::Collider> other) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Coroutine AddChunkRoutine(AssetReference reference, bool isSynchronous, SingleCallback callback);
    Coroutine AddSectorRoutine(std::vector<AssetReference> references, std::vector<std::string> keys);
    void PlaceSector(const Ref<GameObject>& sector, const std::string& key, bool keepWorldPose);
    void ReleaseChunk(const Ref<GameObject>& chunk);

    bool sectorsCounted = false;  // this spawner's keys are counted in
    std::vector<std::function<void()>> sectorPlacedListeners;
};

}  // namespace Orvex
