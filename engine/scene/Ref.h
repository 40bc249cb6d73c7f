#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

class Object;

// Handles to engine objects.
//
// - A `Ref<T>` is an (index, generation) pair into the table of live engine objects. It reads as
//   empty as soon as its object is destroyed; a slot's generation is never reused, not even
//   across `Engine::Reset()`, so an old handle can never alias a newer object.
// - `Get()` gives the raw pointer (or null) for the length of one call; never keep it.
// - `->` on an empty handle logs one error per type and frame ("[Ref] ...") and returns a
//   default-constructed stand-in of T that belongs to no scene, so the call runs on an object that
//   nothing else sees and the frame goes on. Writes through it land on the shared stand-in and mean
//   nothing. A type whose default constructor is protected (Component, Behaviour, any base meant
//   for subclassing) gets a stand-in of a private subclass.
// - A type that cannot have a stand-in (one with pure virtual members, or without a default
//   constructor) cannot run the call anywhere: `->` logs the same error and throws EmptyHandle.
//   The engine catches it where it calls game code (lifecycle steps, routines, listeners, frame
//   hooks), so the rest of that one step is skipped and the frame goes on. Test such handles with
//   `if (ref)` before calling.
// - Comparison and hashing use identity (index and generation); `ref == nullptr` is true for an
//   empty handle and for one whose object was destroyed.
// - T may also be a plain interface (a role) that a component implements besides its engine base:
//   `Ref<TrafficRole>` holds the component's slot like any handle, reads empty once the component
//   is destroyed, and `Get()` finds the interface inside the component through a per-class cache
//   (see RefDetail::InterfaceOf). An interface with pure members has no stand-in; one of plain
//   fields gets a shared default-made one, as component types do. `GetObject()` gives the
//   component itself.
namespace RefDetail {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
inline constexpr std::uint32_t NoSlot = 0xFFFFFFFFu;
// Never freed: handles may be tested from static destructors at exit.
inline std::vector<Slot>& slots = *new std::vector<Slot>();

inline Object* Resolve(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots.size()) return nullptr;
    const Slot& slot = slots[index];
    return slot.generation == generation ? slot.object : nullptr;
}

// Logs the empty-handle call and returns the stand-in of the type (made on first use).
Object* StandIn(const std::type_info& type, Object* (*make)());
// Logs the empty-handle call of a type without a stand-in (once per type and frame).
void ReportEmptyHandle(const std::type_info& type);
// Logs the empty-handle call of an interface type whose call goes to its stand-in.
void ReportInterfaceStandIn(const std::type_info& type);

// A handle type that is not an engine object: an interface implemented by components.
template <class T>
constexpr bool IsInterface = !std::is_base_of_v<Object, T>;
// The interface inside the object, or null when its class does not implement it (Object.h).
template <class I>
I* InterfaceOf(Object* object);

// Ends a call through an empty handle of a type without a stand-in (see above).
class EmptyHandle : public std::exception {
public:
    const char* what() const noexcept override { return "call through an empty handle"; }
};
// The stand-in's type: T itself when it can be made in public, else a subclass that reaches T's
// protected default constructor.
template <class T>
struct StandInOf final : T {
    StandInOf() = default;  // deleted when T's default constructor is out of reach
};
template <class T>
constexpr bool PublicStandIn = !std::is_abstract_v<T> && std::is_default_constructible_v<T>;
template <class T>
constexpr bool SubclassStandIn() {
    if constexpr (PublicStandIn<T> || std::is_abstract_v<T> || std::is_final_v<T>) {
        return false;
    } else {
        return std::is_default_constructible_v<StandInOf<T>>;
    }
}
template <class T>
concept HasStandIn = PublicStandIn<T> || SubclassStandIn<T>();
template <class T>
Object* MakeStandIn() {
    if constexpr (PublicStandIn<T>) {
        return new T();
    } else {
        return new StandInOf<T>();
    }
}
}  // namespace RefDetail

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(object); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(U* object) { Assign(static_cast<T*>(object)); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : index(other.SlotIndex()), generation(other.SlotGeneration()) {}

    // The object, or null when the handle is empty or its object is destroyed.
    T* Get() const {
        if constexpr (RefDetail::IsInterface<T>) {
            return RefDetail::InterfaceOf<T>(GetObject());
        } else {
            return static_cast<T*>(GetObject());
        }
    }
    // The engine object the handle points to (for an interface handle, the implementing component),
    // or null; for the length of one call.
    Object* GetObject() const { return RefDetail::Resolve(index, generation); }
    explicit operator bool() const { return RefDetail::Resolve(index, generation) != nullptr; }
    // The object, or the type's stand-in (after logging) when the handle is empty.
    T* operator->() const {
        if (T* object = Get()) return object;
        if constexpr (RefDetail::IsInterface<T> && RefDetail::PublicStandIn<T>) {
            RefDetail::ReportInterfaceStandIn(typeid(T));
            static T standIn;
            return &standIn;
        } else if constexpr (!RefDetail::IsInterface<T> && RefDetail::HasStandIn<T>) {
            return static_cast<T*>(RefDetail::StandIn(typeid(T), &RefDetail::MakeStandIn<T>));
        } else {
            RefDetail::ReportEmptyHandle(typeid(T));
            throw RefDetail::EmptyHandle();
        }
    }
    T& operator*() const { return *operator->(); }

    void Reset() { index = RefDetail::NoSlot, generation = 0; }

    std::uint32_t SlotIndex() const { return index; }
    std::uint32_t SlotGeneration() const { return generation; }
    static Ref FromSlot(std::uint32_t slotIndex, std::uint32_t slotGeneration) {
        Ref ref;
        ref.index = slotIndex, ref.generation = slotGeneration;
        return ref;
    }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return index == other.SlotIndex() && generation == other.SlotGeneration();
    }
    bool operator==(std::nullptr_t) const { return !*this; }

private:
    void Assign(T* object);

    std::uint32_t index = RefDetail::NoSlot;
    std::uint32_t generation = 0;
};

// The handle as a handle of another type its object has (a derived class, or an interface the
// component implements, or back from an interface to the component), empty when it has not.
template <class Target, class Source>
Ref<Target> RefCast(const Ref<Source>& ref) {
    Object* object = ref.GetObject();
    if (object == nullptr || dynamic_cast<Target*>(object) == nullptr) return {};
    return Ref<Target>::FromSlot(ref.SlotIndex(), ref.SlotGeneration());
}

template <class T>
struct std::hash<Ref<T>> {
    std::size_t operator()(const Ref<T>& ref) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(ref.SlotGeneration()) << 32) | ref.SlotIndex());
    }
};

// Ref's members that need a complete Object (Assign, InterfaceOf) are defined there.
#include "engine/scene/Object.h"
