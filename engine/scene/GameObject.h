#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"

template <class T>
class TypeBuilder;

class Transform;

// An object in a scene: a name, a tag, a layer, an active switch, a Transform and components.
//
// - `Create` makes a root object in the scene that receives new objects (the active scene, or the
//   one a ConstructionScope names), or a child of `parent`.
// - `AddComponent<T>()` attaches a new T; awake and enable run inside it when the object is active
//   in the hierarchy and no ConstructionScope is open. Adding a Transform subclass (RectTransform)
//   replaces the object's Transform in place, keeping pose, parent, children and handles.
// - `GetComponent<T>()` matches T or a subclass, first in component order. T may be an interface
//   (a role): the lookups then find the components implementing it, and so do FindObjectOfType and
//   its kin (Find.h) and FindInstance (SceneSingleton.h).
class GameObject final : public Object {
public:
    static Ref<GameObject> Create(std::string name = "New Game Object", Ref<Transform> parent = {});

    // Renaming also stamps the object's hierarchy change (Transform::HierarchyStamp).
    void SetName(std::string newName) override;

    Ref<Transform> transform() const;
    // For the length of one call; never null on an object the engine owns.
    Transform* TransformPtr() const { return transformPtr; }
    Scene scene() const;

    const std::string& tag() const;
    // Unknown tags are refused with a logged error (tags are registered in Tags).
    void SetTag(std::string_view newTag);
    bool CompareTag(std::string_view other) const;
    int layer() const { return layerIndex; }
    // Layers 0..31; others are refused with a logged error.
    void SetLayer(int newLayer);

    bool activeSelf() const { return activeSelfFlag; }
    bool activeInHierarchy() const { return activeInHierarchyFlag; }
    // Activating runs awake/enable of the components now active in the hierarchy (parents first);
    // deactivating runs their disable steps at once and stops their routines.
    void SetActive(bool active);

    template <class T, class... Args>
    Ref<T> AddComponent(Args&&... args) {
        return RefCast<T>(AddComponent(std::unique_ptr<Component>(new T(std::forward<Args>(args)...))));
    }
    // Type-erased form for factories (the scene data loader): takes ownership; returns the handle,
    // or empty (after logging) when the component cannot be added (a second Transform).
    Ref<Component> AddComponent(std::unique_ptr<Component> component);

    template <class T>
    Ref<T> GetComponent() const {
        for (const auto& c : components)
            if (Implements<T>(c.get()) && c->IsAlive())
                return Ref<T>::FromSlot(c->HandleIndex(), c->HandleGeneration());
        return {};
    }
    template <class T>
    std::vector<Ref<T>> GetComponents() const {
        std::vector<Ref<T>> found;
        for (const auto& c : components)
            if (Implements<T>(c.get()) && c->IsAlive())
                found.push_back(Ref<T>::FromSlot(c->HandleIndex(), c->HandleGeneration()));
        return found;
    }
    // This object first, then its descendants depth-first in child order. Inactive objects are
    // skipped unless includeInactive.
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const {
        Ref<T> found;
        VisitTree(includeInactive, [&](const GameObject& g) {
            found = g.GetComponent<T>();
            return !found;
        });
        return found;
    }
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<Ref<T>> found;
        VisitTree(includeInactive, [&](const GameObject& g) {
            for (auto& c : g.GetComponents<T>()) found.push_back(c);
            return true;
        });
        return found;
    }
    // This object first, then its ancestors.
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g != nullptr; g = g->ParentObject())
            if (includeInactive || g->activeInHierarchy())
                if (Ref<T> found = g->GetComponent<T>()) return found;
        return {};
    }
    std::size_t ComponentCount() const { return components.size(); }
    Ref<Component> GetComponentAt(std::size_t index) const;

    // Finds an active object of the loaded scenes (roots first, depth-first, load order) by name or
    // by "A/B" path, each later segment a direct child; a leading "/" makes the first segment a
    // root. Empty when none.
    static Ref<GameObject> Find(std::string_view path);
    // Active objects with the tag, in load order.
    static std::vector<Ref<GameObject>> FindGameObjectsWithTag(std::string_view tag);
    static Ref<GameObject> FindWithTag(std::string_view tag);

    GameObject();
    ~GameObject() override;

    static void Reflect(TypeBuilder<GameObject>& type);

private:
    friend struct SceneInternals;
    // The component is a T: a T or a subclass, or, for an interface T, a class implementing it.
    template <class T>
    static bool Implements(Component* component) {
        if constexpr (RefDetail::IsInterface<T>) {
            return RefDetail::InterfaceOf<T>(component) != nullptr;
        } else {
            return dynamic_cast<T*>(component) != nullptr;
        }
    }
    const GameObject* ParentObject() const;
    // Calls visit(object) on this object and its descendants while it returns true.
    template <class F>
    bool VisitTree(bool includeInactive, F&& visit) const;
    std::size_t ChildCount() const;
    const GameObject* ChildObject(std::size_t index) const;

    std::vector<std::unique_ptr<Component>> components;  // [0] is the Transform
    Transform* transformPtr = nullptr;
    std::int32_t tagIndex = 0;
    std::int32_t layerIndex = 0;
    std::int32_t sceneHandle = 0;
    bool activeSelfFlag = true;
    bool activeInHierarchyFlag = true;
    bool lifecyclePending = false;
};

template <class F>
bool GameObject::VisitTree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (std::size_t i = 0; i < ChildCount(); ++i)
        if (!ChildObject(i)->VisitTree(includeInactive, visit)) return false;
    return true;
}

template <class T>
Ref<T> Component::GetComponent() const {
    return owner != nullptr ? owner->GetComponent<T>() : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponents() const {
    return owner != nullptr ? owner->GetComponents<T>() : std::vector<Ref<T>>();
}
template <class T>
Ref<T> Component::GetComponentInChildren(bool includeInactive) const {
    return owner != nullptr ? owner->GetComponentInChildren<T>(includeInactive) : Ref<T>();
}
template <class T>
std::vector<Ref<T>> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner != nullptr ? owner->GetComponentsInChildren<T>(includeInactive) : std::vector<Ref<T>>();
}
template <class T>
Ref<T> Component::GetComponentInParent(bool includeInactive) const {
    return owner != nullptr ? owner->GetComponentInParent<T>(includeInactive) : Ref<T>();
}
