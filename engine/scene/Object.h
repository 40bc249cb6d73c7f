#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Ref.h"

class HandleTable;
struct SceneInternals;

// The base of every engine object (game objects and components): a name, an instance id and
// engine-owned lifetime. Game code never deletes an Object; it calls Destroy and holds Ref handles.
//
// Type identity: the reflection registry keys component classes by `std::type_index(typeid(x))`;
// nothing else is needed from a class to register it.
class Object {
public:
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Stable for the object's life and unique for the process (never reused, not even after a reset).
    std::int32_t GetInstanceID() const { return instanceId; }
    // A component's name is its game object's name.
    virtual const std::string& name() const { return objectName; }
    virtual void SetName(std::string newName) { objectName = std::move(newName); }

    // True while the engine owns the object and it is not destroyed (handles to it are valid).
    bool IsAlive() const { return RefDetail::Resolve(slotIndex, slotGeneration) == this; }
    // True from the start of its destroy steps on (it is still alive until they end).
    bool IsDying() const { return dying; }

    // Destroys a game object (with its children) or a component at the end of the frame, or once
    // `delaySeconds` of game time have passed. Until then it is still found and still runs.
    // Transforms are destroyed with their game object only (an error is logged otherwise).
    static void Destroy(Ref<Object> target, float delaySeconds = 0.0f);
    // Destroys at once: disable and destroy steps run now and every handle reads empty on return.
    static void DestroyImmediate(Ref<Object> target);
    // Keeps the object's root game object (and so the object) alive across scene loads.
    static void DontDestroyOnLoad(Ref<Object> target);

    std::uint32_t HandleIndex() const { return slotIndex; }
    std::uint32_t HandleGeneration() const { return slotGeneration; }

protected:
    Object();

private:
    friend class HandleTable;
    friend struct SceneInternals;
    std::string objectName;
    std::int32_t instanceId;
    std::uint32_t slotIndex = RefDetail::NoSlot;
    std::uint32_t slotGeneration = 0;
    bool destroyQueued = false;  // Destroy was called; the end-of-frame pass will act on it
    bool dying = false;          // its destroy steps are running
};

template <class T>
void Ref<T>::Assign(T* object) {
    if (object == nullptr) return;
    const Object* base = object;
    index = base->HandleIndex();
    generation = base->HandleGeneration();
}
