#pragma once
// Copies of objects and of templates.
//
// - The copy is made by saving the original as scene data and building that (the one path scenes
//   and templates also take), so children, components, their registered fields and persistent
//   listeners are copied, and references to objects inside the copied tree point into the copy;
//   references to objects outside it still point to those objects. A field that is not registered
//   (TypeRegistry.h) starts at its default in the copy, and a component of an unregistered class is
//   not copied: register what a copy must keep.
// - The copy's root is named "Name(Clone)". Its awake and enable steps run after every field of the
//   copy is set and the copy is placed, when it is active in the hierarchy.
// - Without a parent the copy is a root of the active scene, at the original's world pose; with a
//   parent it keeps the original's local pose under it (or its world pose with
//   instantiateInWorldSpace); with a position and rotation it is placed there in world space.
// - An empty original gives an empty handle (after logging).

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionContext.h"

#include <optional>
#include <string_view>
#include <type_traits>

class Transform;

struct InstantiatePose {
    Vector3 position;
    Quaternion rotation;
};

Ref<GameObject> Instantiate(Ref<GameObject> original, Ref<Transform> parent = {},
                            bool instantiateInWorldSpace = false);
Ref<GameObject> Instantiate(Ref<GameObject> original, Vector3 position, Quaternion rotation,
                            Ref<Transform> parent = {});

// A template (one object tree of scene data); `source` names it in error messages.
Ref<GameObject> InstantiateTemplate(const Json& tree, std::string_view source, Ref<Transform> parent = {},
                                    std::optional<InstantiatePose> pose = std::nullopt);

namespace InstantiateDetail {
// The component of the copy at the original component's place on its object.
Ref<Component> Counterpart(const Component& original, GameObject& copy);
}  // namespace InstantiateDetail

// Copies the component's game object and returns the copy's matching component.
template <class T>
requires std::is_base_of_v<Component, T> Ref<T> Instantiate(Ref<T> original, Ref<Transform> parent = {},
                                                            bool instantiateInWorldSpace = false) {
    T* component = original.Get();
    if (!component || !component->Owner()) return Instantiate(Ref<GameObject>(), parent), Ref<T>();
    const Ref<GameObject> copy =
        Instantiate(Ref<GameObject>(component->Owner()), parent, instantiateInWorldSpace);
    return copy ? RefCast<T>(InstantiateDetail::Counterpart(*component, *copy.Get())) : Ref<T>();
}
template <class T>
requires std::is_base_of_v<Component, T> Ref<T> Instantiate(Ref<T> original, Vector3 position,
                                                            Quaternion rotation, Ref<Transform> parent = {}) {
    T* component = original.Get();
    if (!component || !component->Owner()) return Instantiate(Ref<GameObject>(), parent), Ref<T>();
    const Ref<GameObject> copy = Instantiate(Ref<GameObject>(component->Owner()), position, rotation, parent);
    return copy ? RefCast<T>(InstantiateDetail::Counterpart(*component, *copy.Get())) : Ref<T>();
}
