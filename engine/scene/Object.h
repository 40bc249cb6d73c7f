#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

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
    const Object* base = nullptr;
    if constexpr (RefDetail::IsInterface<T>) {
        static_assert(std::is_polymorphic_v<T>, "an interface held by a handle needs a virtual destructor");
        base = dynamic_cast<const Object*>(object);  // null for an object the engine does not own
        if (base == nullptr) return;
    } else {
        base = object;
    }
    index = base->HandleIndex();
    generation = base->HandleGeneration();
}

namespace RefDetail {
// Where interface I sits inside each concrete class asked for it: a small open-addressed table
// from the class's type_info to the offset of I from the class's Object base (or NotImplemented),
// filled by one dynamic_cast per class, so a lookup by interface costs about a pointer compare
// per component. The offset is fixed for a concrete class. Main thread only, as are handles.
struct InterfaceOffset {
    const std::type_info* type = nullptr;
    std::ptrdiff_t offset = 0;
};
inline constexpr std::ptrdiff_t NotImplemented = PTRDIFF_MIN;
template <class I>
struct InterfaceOffsets {
    static constexpr std::size_t Size = 64;  // a power of two; emptied when three quarters full
    static inline InterfaceOffset table[Size];
    static inline std::size_t used = 0;
};

template <class I>
I* InterfaceOf(Object* object) {
    if (object == nullptr) return nullptr;
    using Offsets = InterfaceOffsets<I>;
    const std::type_info* type = &typeid(*object);
    char* base = reinterpret_cast<char*>(object);
    std::size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (Offsets::Size - 1);
    for (;; at = (at + 1) & (Offsets::Size - 1)) {
        const InterfaceOffset& entry = Offsets::table[at];
        if (entry.type == type)
            return entry.offset == NotImplemented ? nullptr : reinterpret_cast<I*>(base + entry.offset);
        if (entry.type == nullptr) break;
    }
    I* found = dynamic_cast<I*>(object);
    if (Offsets::used >= Offsets::Size * 3 / 4) {
        for (InterfaceOffset& entry : Offsets::table) entry = {};
        Offsets::used = 0;
        at = (reinterpret_cast<std::uintptr_t>(type) >> 4) & (Offsets::Size - 1);
    }
    Offsets::table[at] = {type, found ? reinterpret_cast<char*>(found) - base : NotImplemented};
    ++Offsets::used;
    return found;
}
}  // namespace RefDetail
