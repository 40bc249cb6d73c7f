/*
 * Builds copies by loading a scene-data tree: the object overloads first save the original to one,
 * while InstantiateTemplate receives it ready made. Naming and placing happen in the
 * `beforeLifecycle` callback, so the copy's own start-up code already sees its final name and
 * pose. Counterpart then lets the component overloads find, in the finished copy, the component
 * that stands where the original one did.
 */
#include "engine/scene/Instantiate.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneData.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"

namespace {

Ref<GameObject> Copy(GameObject& original, Ref<Transform> parent, std::function<void(GameObject&)> place) {
    SceneDataOptions options;
    options.liveReferences = true;
    const Json tree = SceneData::SaveTree(original, options);
    const std::string cloneName = original.name() + "(Clone)";
    // Captures locals by reference, as the callers' `place` lambdas do, so it may only be called
    // while LoadTree is running.
    options.beforeLifecycle = [&](GameObject& root) {
        root.SetName(cloneName);
        if (place) place(root);
    };
    const SceneDataResult result =
        SceneData::LoadTree(tree, "Instantiate " + original.name(), parent, options);
    return result.roots.empty() ? Ref<GameObject>() : result.roots.front();
}

}  // namespace

Ref<GameObject> Instantiate(Ref<GameObject> original, Ref<Transform> parent, bool instantiateInWorldSpace) {
    GameObject* source = original.Get();
    if (!source) {
        Log::Error("Instantiate", "the object to copy is empty or destroyed");
        return {};
    }
    Transform* from = source->TransformPtr();
    const Vector3 worldPosition = from->position();
    const Quaternion worldRotation = from->rotation();
    // The saved pose is relative to the original's parent, so a copy without that parent needs the
    // world pose put back: an original at local x 2 under an unrotated, unscaled parent at x 10
    // belongs at 12, not 2. Only position and rotation are restored, not world scale.
    const bool keepWorld = !parent || instantiateInWorldSpace;
    return Copy(*source, parent, [&](GameObject& root) {
        if (keepWorld) root.TransformPtr()->SetPositionAndRotation(worldPosition, worldRotation);
    });
}

Ref<GameObject> Instantiate(Ref<GameObject> original, Vector3 position, Quaternion rotation,
                            Ref<Transform> parent) {
    GameObject* source = original.Get();
    if (!source) {
        Log::Error("Instantiate", "the object to copy is empty or destroyed");
        return {};
    }
    return Copy(*source, parent,
                [&](GameObject& root) { root.TransformPtr()->SetPositionAndRotation(position, rotation); });
}

// Without a pose the root stays where the tree's data puts it. The clone suffix is added to the
// name the tree gave the root.
Ref<GameObject> InstantiateTemplate(const Json& tree, std::string_view source, Ref<Transform> parent,
                                    std::optional<InstantiatePose> pose) {
    SceneDataOptions options;
    options.beforeLifecycle = [&](GameObject& root) {
        root.SetName(root.name() + "(Clone)");
        if (pose) root.TransformPtr()->SetPositionAndRotation(pose->position, pose->rotation);
    };
    const SceneDataResult result = SceneData::LoadTree(tree, source, parent, options);
    return result.roots.empty() ? Ref<GameObject>() : result.roots.front();
}

namespace InstantiateDetail {

// Works in two passes of `place`: the first finds the original's position among its owner's
// registered components, the second takes the component at that position in the copy. With
// Transform, an unregistered component and a Light, the Light has place 1, which is also its place
// in the copy.
Ref<Component> Counterpart(const Component& original, GameObject& copy) {
    // Only components of registered types are copied, so count places among those.
    const auto place = [](const GameObject& object, const Component* wanted, std::size_t wantedPlace,
                          std::size_t& foundPlace) -> Component* {
        std::size_t registered = 0;
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            Component* component = object.GetComponentAt(i).Get();
            // Tested before the match, so an original of an unregistered type is not found and the
            // result is an empty handle.
            if (!component || !TypeRegistry::Global().TypeOf(*component)) continue;
            if (component == wanted || (!wanted && registered == wantedPlace)) {
                foundPlace = registered;
                return component;
            }
            ++registered;
        }
        return nullptr;
    };
    const GameObject* owner = original.Owner();
    std::size_t originalPlace = 0;
    if (!owner || !place(*owner, &original, 0, originalPlace)) return {};
    std::size_t unused = 0;
    return Ref<Component>(place(copy, nullptr, originalPlace, unused));
}

}  // namespace InstantiateDetail
