#pragma once
#include "engine/assets/InstantiateOperation.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/GameObject.h"

#include <cstddef>
#include <optional>
#include <string_view>

class AssetReference;
class Transform;

enum class ReleaseResult {
    Released,    // the instance was made by the asset system and is destroyed at the end of the frame
    NotYet,      // the operation has not completed; release again once it has
    NotTracked,  // not an instance of the asset system (or already released): nothing to do
};

// Copies of addressable templates, blocking or asynchronous, and their release.
//
// - A key is a catalogue GUID or a resource path of a Template ("Chunks/Hill01").
// - Asynchronous copies complete on the main thread at the start of a later frame (never within
//   the call), or at once through WaitForCompletion; a parent destroyed in the meantime fails the
//   operation (nothing is created).
// - Every instance made here is tracked until ReleaseInstance or until it is destroyed another way
//   (its entry is dropped at the start of the next frame); releasing anything else is NotTracked, so
//   a retry loop always ends.
class AssetSystem {
public:
    // Plugs the asset layer into the engine once: the frame hook that completes operations, the
    // reset hook, the scene source ("<assets>/scenes/<name>.json") and asset references in scene
    // data. Safe to call again.
    static void Install();

    static Ref<GameObject> Instantiate(std::string_view key, Ref<Transform> parent = {},
                                       std::optional<std::pair<Vector3, Quaternion>> pose = std::nullopt);
    static InstantiateOperation InstantiateAsync(
        std::string_view key, Ref<Transform> parent = {},
        std::optional<std::pair<Vector3, Quaternion>> pose = std::nullopt);
    static ReleaseResult ReleaseInstance(Ref<GameObject> instance);
    static ReleaseResult ReleaseInstance(const InstantiateOperation& operation);
    static bool IsTracked(Ref<GameObject> instance);

    // How many instances are tracked now.
    static std::size_t TrackedCount();

    // Completes the operations requested before the current frame (the frame hook calls it).
    static void CompleteDue();
    // Drops the tracking of instances destroyed without a release (the frame hook calls it).
    static void ForgetDestroyed();
    // Drops pending operations and tracking (engine reset).
    static void Clear();

private:
    friend class InstantiateOperation;
    static void Complete(const InstantiateOperation& operation);
};
