#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/AssetReference.h"
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"
#include "foundation/SerializableDictionary.h"
#include "game/Enums.h"
#include "game/WorldDetailRole.h"
#include "world/LayerLOD.h"
#include "world/TagData.h"
#include "world/TagDataGroup.h"
#include "world/ThemeData.h"
#include "world/WorldEvents.h"
#include "world/WorldOperation.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Physics {
class PhysicMaterial;
}

namespace Orvex {

// The streaming service of the world: the chunk registry by theme, the physic materials sectors
// use, the world-wide switches, the world events, and the creation and release of chunks and
// sectors through the asset system.
class WorldBuilder : public Behaviour, public SceneSingleton<WorldBuilder>, public WorldDetailRole {
public:
    using ChunkTheme = Enums::ChunkTheme;
    static constexpr const char* HiddenParentName = "TEMPORARY WORLD SPAWNER CONTAINER";
    using SingleCallback = std::function<void(const AssetReference&, Ref<GameObject>)>;
    using MultipleCallback =
        std::function<void(const std::vector<AssetReference>&, const std::vector<Ref<GameObject>>&)>;

    bool enableNightMode = false;
    bool enableRealLights = true;
    bool enablePhysicsWhileLoading = false;
    int detailQuality = 0;  // SectorController::DetailQuality
    // Authoring only (the world-building tool's settings); nothing reads them while the game runs.
    std::vector<Ref<GameObject>> models;
    std::string chunkNameStartsWith = "Chunk_";
    std::vector<LayerLOD> layerLODs;
    int defaultLayer = 0;
    Utils::EngineShadow defaultShadow = Utils::EngineShadow::Off;
    std::string exportPathChunks = "assets/Resources/World/Chunks";
    std::string exportPathSectors = "assets/Resources/World/Sectors";
    std::vector<TagDataGroup> groupedTags;
    WorldEvents worldEvents;
    SerializableDictionary<std::string, Ref<Physics::PhysicMaterial>> physicMaterials;
    std::vector<AssetReference> buildedAssetsUncategorized;  // authoring only
    SerializableDictionary<ChunkTheme, ThemeData> buildedAssets;
    std::vector<TagData> tagsData;  // authoring only
    Ref<GameObject> hiddenParent;
    Ref<GameObject> _tempSingle;
    // The objects of the batch that finished last.
    std::vector<Ref<GameObject>> _tempMultiple;

    // Creates one object from the reference: blocking at the scene root, or asynchronously under
    // the hidden container (inactive). `callback` runs before the operation reads as done.
    WorldOperation<Ref<GameObject>> AddSingle(const AssetReference& reference, bool synchronous,
                                              SingleCallback callback = {});
    // Creates the references' objects one after another, in order; the result (and the callback's
    // list) holds exactly this batch's objects.
    WorldOperation<std::vector<Ref<GameObject>>> AddMultiple(const std::vector<AssetReference>& references,
                                                             bool synchronous,
                                                             MultipleCallback callback = {});
    // Release through the asset system, then the callback once the release has taken effect.
    Coroutine RemoveSingleRoutine(Ref<GameObject> asset, std::function<void()> callback);
    Coroutine RemoveMultipleRoutine(std::vector<Ref<GameObject>> assets, std::function<void()> callback);
    void RemoveSingle(Ref<GameObject> asset, std::function<void()> callback = {});
    void RemoveMultiple(std::vector<Ref<GameObject>> assets, std::function<void()> callback = {});

    // The hidden container, made (inactive) when missing.
    Ref<GameObject> EnsureHiddenParent();

    void SetEnableNightMode(bool on) override { enableNightMode = on; }
    void SetEnablePhysicsWhileLoading(bool on) override { enablePhysicsWhileLoading = on; }
    void SetDetailQuality(int quality) override { detailQuality = quality; }
    void SetEnableRealLights(bool on) override { enableRealLights = on; }

    static void Reflect(TypeBuilder<WorldBuilder>& type);

protected:
    void Awake() override;

private:
    struct Batch;
    static void ContinueBatch(const std::shared_ptr<Batch>& batch);
    // Releases one object; false when there was nothing the asset system tracked.
    Coroutine ReleaseOne(Ref<GameObject> asset);
};

}  // namespace Orvex
