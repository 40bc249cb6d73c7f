#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

class GameObject;
class Transform;

// A part attached to a game object. Components with lifecycle steps derive from Behaviour;
// plain components (Transform) have none. Created only through GameObject::AddComponent.
class Component : public Object {
public:
    Ref<GameObject> gameObject() const;
    Ref<Transform> transform() const;
    const std::string& name() const override;
    void SetName(std::string newName) override;
    const std::string& tag() const;
    void SetTag(std::string_view newTag);
    bool CompareTag(std::string_view other) const;

    // Forwards to the game object's lookups.
    template <class T>
    Ref<T> GetComponent() const;
    template <class T>
    std::vector<Ref<T>> GetComponents() const;
    template <class T>
    Ref<T> GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    Ref<T> GetComponentInParent(bool includeInactive = false) const;

    // The owning game object for the length of one call (null only on an unattached stand-in).
    GameObject* Owner() const { return owner; }

protected:
    Component() = default;
    // For Behaviour: marks the component as one with lifecycle steps, so that the engine tells it
    // apart by a flag instead of a cast on every activation.
    struct WithLifecycle {};
    explicit Component(WithLifecycle) : hasLifecycle(true) {}

private:
    friend struct SceneInternals;
    GameObject* owner = nullptr;
    bool lifecyclePending = false;  // created inside an open ConstructionScope
    bool hasLifecycle = false;      // a Behaviour
};
