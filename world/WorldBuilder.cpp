/*
 * Creates and releases chunks and sectors through the asset system, singly or in batches. Creation
 * either blocks or runs asynchronously under an inactive container, and reports through a callback
 * and a returned operation. An asynchronous batch keeps its state in a shared Batch that
 * ContinueBatch passes from one completion to the next. Removal runs as coroutines that retry the
 * release frame by frame and call back once the objects are gone.
 */
#include "world/WorldBuilder.h"

#include "engine/assets/AssetSystem.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineManager.h"

namespace Orvex {

namespace {

constexpr const char* BuilderTag = "WorldBuilder";

// Gives log messages a readable name: the path if it resolves, otherwise the guid, otherwise a
// fixed text.
std::string NameOfAsset(const AssetReference& reference) {
    if (const auto path = reference.Path()) return *path;
    return reference.guid.empty() ? std::string("(no asset)") : reference.guid;
}

}  // namespace

// State of one AddMultiple call, kept alive by the completion handlers that share it. The size of
// `created` doubles as the index of the next reference, so nothing but finished objects may be
// pushed there, and in order.
struct WorldBuilder::Batch {
    std::vector<AssetReference> references;
    std::vector<Ref<GameObject>> created;
    Ref<GameObject> parent;
    Ref<WorldBuilder> owner;
    MultipleCallback callback;
    WorldOperation<std::vector<Ref<GameObject>>> operation;
    bool failed = false;
};

void WorldBuilder::Awake() {
    if (const Ref<Splines::SplineManager> splines = Splines::SplineManager::Instance()) splines->Clear();
}

Ref<GameObject> WorldBuilder::EnsureHiddenParent() {
    // Also true when an earlier container has been destroyed, so a new one is made on demand.
    if (!hiddenParent) {
        hiddenParent = GameObject::Create(HiddenParentName);
        hiddenParent->SetActive(false);
    }
    return hiddenParent;
}

WorldOperation<Ref<GameObject>> WorldBuilder::AddSingle(const AssetReference& reference, bool synchronous,
                                                        SingleCallback callback) {
    const Ref<GameObject> container = EnsureHiddenParent();
    WorldOperation<Ref<GameObject>> operation;
    if (synchronous) {
        const Ref<GameObject> created = reference.Instantiate();
        if (!created) {
            Log::Error(BuilderTag, "{0}: the chunk or sector could not be created", NameOfAsset(reference));
            // On failure the callback is skipped; the caller learns of it only from the operation
            // and the log.
            operation.Finish({}, false);
            return operation;
        }
        // Set on the blocking path only; an asynchronous creation leaves `_tempSingle` as it was.
        _tempSingle = created;
        if (callback) callback(reference, created);
        operation.Finish(created, true);
        return operation;
    }
    const InstantiateOperation pending = reference.InstantiateAsync(container->transform());
    // Captures copies and not `this`, so the handler does not depend on the builder or the
    // caller's reference still existing.
    pending.OnCompleted([operation, reference,
                         callback = std::move(callback)](const InstantiateOperation& done) mutable {
        const Ref<GameObject> created = done.Result();
        if (!created) {
            Log::Error(BuilderTag, "{0}: the chunk or sector could not be created", NameOfAsset(reference));
            operation.Finish({}, false);
            return;
        }
        if (callback) callback(reference, created);
        operation.Finish(created, true);
    });
    return operation;
}

WorldOperation<std::vector<Ref<GameObject>>> WorldBuilder::AddMultiple(
    const std::vector<AssetReference>& references, bool synchronous, MultipleCallback callback) {
    const Ref<GameObject> container = EnsureHiddenParent();
    auto batch = std::make_shared<Batch>();
    // Copied because an asynchronous batch outlasts this call, and the caller's list may not.
    batch->references = references;
    batch->created.reserve(references.size());
    batch->callback = std::move(callback);
    batch->owner = RefCast<WorldBuilder>(Ref<Component>(this));
    if (synchronous) {
        for (const AssetReference& reference : references) {
            const Ref<GameObject> created = reference.Instantiate();
            if (!created) {
                Log::Error(BuilderTag, "{0}: the chunk or sector could not be created",
                           NameOfAsset(reference));
                // The first failure ends the batch. If the second of three references fails, the
                // result holds one object and the third is not tried. Objects already made are not
                // released here, but handed over with the failed operation.
                batch->operation.Finish(batch->created, false);
                return batch->operation;
            }
            batch->created.push_back(created);
        }
        if (batch->owner) batch->owner->_tempMultiple = batch->created;
        if (batch->callback) batch->callback(batch->references, batch->created);
        batch->operation.Finish(batch->created, true);
        return batch->operation;
    }
    batch->parent = container;
    ContinueBatch(batch);
    return batch->operation;
}

// Starts one creation and lets its completion call this again, so objects arrive in the order of
// the references. An empty list goes straight to the finish and succeeds with no objects.
void WorldBuilder::ContinueBatch(const std::shared_ptr<Batch>& batch) {
    const std::size_t next = batch->created.size();
    if (next == batch->references.size()) {
        // The builder may have been destroyed while the batch was loading; the callback and the
        // operation are still served.
        if (batch->owner) batch->owner->_tempMultiple = batch->created;
        if (batch->callback) batch->callback(batch->references, batch->created);
        batch->operation.Finish(batch->created, true);
        return;
    }
    const AssetReference& reference = batch->references[next];
    // The container can vanish between two creations as well, in which case an empty parent is
    // passed.
    const Ref<Transform> parent = batch->parent ? batch->parent->transform() : Ref<Transform>();
    // The captured batch pointer is what keeps the state alive between completions.
    reference.InstantiateAsync(parent).OnCompleted([batch, reference](const InstantiateOperation& done) {
        const Ref<GameObject> created = done.Result();
        if (!created) {
            Log::Error(BuilderTag, "{0}: the chunk or sector could not be created", NameOfAsset(reference));
            batch->operation.Finish(batch->created, false);
            return;
        }
        batch->created.push_back(created);
        ContinueBatch(batch);
    });
}

Coroutine WorldBuilder::ReleaseOne(Ref<GameObject> asset) {
    for (;;) {
        // Checked on each pass, since the object may be destroyed elsewhere during the wait for
        // the next frame.
        if (!asset) co_return;
        const ReleaseResult result = AssetSystem::ReleaseInstance(asset);
        if (result == ReleaseResult::Released) break;
        if (result == ReleaseResult::NotTracked) {
            Log::Warning(BuilderTag, "{0}: not made by the asset system; destroyed instead", asset->name());
            Object::Destroy(asset);
            break;
        }
        // Any other result means the release could not be done yet, so it is tried again in the
        // next frame.
        co_await NextFrame{};
    }
}

// With an empty reference there is nothing to wait for and the callback runs at once.
Coroutine WorldBuilder::RemoveSingleRoutine(Ref<GameObject> asset, std::function<void()> callback) {
    if (asset) {
        co_await ReleaseOne(asset);
        // The release takes effect at the end of a frame: the callback sees the object gone.
        co_await WaitWhile([asset] { return bool(asset); });
    }
    if (callback) callback();
}

Coroutine WorldBuilder::RemoveMultipleRoutine(std::vector<Ref<GameObject>> assets,
                                              std::function<void()> callback) {
    // Objects are released one by one, so one that needs retries holds up those after it; empty
    // entries are skipped.
    for (const Ref<GameObject>& asset : assets)
        if (asset) co_await ReleaseOne(asset);
    // Waits until the whole list is gone. Capturing by reference works because `assets` is a
    // by-value parameter and lives in the coroutine's frame; a reference parameter could dangle
    // across the waits.
    co_await WaitWhile([&assets] {
        for (const Ref<GameObject>& asset : assets)
            if (asset) return true;
        return false;
    });
    if (callback) callback();
}

void WorldBuilder::RemoveSingle(Ref<GameObject> asset, std::function<void()> callback) {
    // Returns without waiting for the removal; the callback is the way to learn that it is done.
    StartCoroutine(RemoveSingleRoutine(std::move(asset), std::move(callback)));
}

void WorldBuilder::RemoveMultiple(std::vector<Ref<GameObject>> assets, std::function<void()> callback) {
    StartCoroutine(RemoveMultipleRoutine(std::move(assets), std::move(callback)));
}

void ThemeData::Reflect(TypeBuilder<ThemeData>& type) {
    type.Field("extensionChunks", &ThemeData::extensionChunks)
        .Field("transitionChunks", &ThemeData::transitionChunks);
}

// The events and the `_temp` results are left out, as they exist only at run time.
void WorldBuilder::Reflect(TypeBuilder<WorldBuilder>& type) {
    type.Base<Behaviour>()
        .Field("enableNightMode", &WorldBuilder::enableNightMode)
        .Field("enableRealLights", &WorldBuilder::enableRealLights)
        .Field("enablePhysicsWhileLoading", &WorldBuilder::enablePhysicsWhileLoading)
        .Field("detailQuality", &WorldBuilder::detailQuality)
        .Field("models", &WorldBuilder::models)
        .Field("chunkNameStartsWith", &WorldBuilder::chunkNameStartsWith)
        .Field("layerLODs", &WorldBuilder::layerLODs)
        .Field("defaultLayer", &WorldBuilder::defaultLayer)
        .Field("defaultShadow", &WorldBuilder::defaultShadow)
        .Field("exportPathChunks", &WorldBuilder::exportPathChunks)
        .Field("exportPathSectors", &WorldBuilder::exportPathSectors)
        .Field("groupedTags", &WorldBuilder::groupedTags)
        .Field("physicMaterials", &WorldBuilder::physicMaterials)
        .Field("buildedAssetsUncategorized", &WorldBuilder::buildedAssetsUncategorized)
        .Field("buildedAssets", &WorldBuilder::buildedAssets)
        .Field("tagsData", &WorldBuilder::tagsData)
        .Field("hiddenParent", &WorldBuilder::hiddenParent);
}

}  // namespace Orvex
