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
    T* Get() const { return static_cast<T*>(RefDetail::Resolve(index, generation)); }
    explicit operator bool() const { return RefDetail::Resolve(index, generation) != nullptr; }
    // The object, or the type's stand-in (after logging) when the handle is empty.
    T* operator->() const {
        if (T* object = Get()) return object;
        if constexpr (RefDetail::HasStandIn<T>) {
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

// The handle as a handle of a derived type, empty when the object is not a Derived.
template <class Derived, class Base>
Ref<Derived> RefCast(const Ref<Base>& ref) {
    return Ref<Derived>(dynamic_cast<Derived*>(ref.Get()));
}

template <class T>
struct std::hash<Ref<T>> {
    std::size_t operator()(const Ref<T>& ref) const noexcept {
        return std::hash<std::uint64_t>()((std::uint64_t(ref.SlotGeneration()) << 32) | ref.SlotIndex());
    }
};
