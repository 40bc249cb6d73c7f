#pragma once
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/scene/ListenerList.h"
#include "engine/scene/Object.h"

// Listeners of an event that scene data can fill (untyped side, used by the scene data loader).
class EventBase {
public:
    virtual ~EventBase() = default;
    // A persistent listener: `call` runs with the event's arguments ignored (a method with no
    // argument or with a constant argument). `methodName` and `argument` are kept for saving.
    virtual void AddPersistentCall(Ref<Object> target, std::string methodName, std::string argument,
                                   std::function<void()> call) = 0;
    virtual std::size_t PersistentCount() const = 0;
    virtual Ref<Object> PersistentTarget(std::size_t index) const = 0;
    virtual const std::string& PersistentMethodName(std::size_t index) const = 0;
    virtual const std::string& PersistentArgument(std::size_t index) const = 0;
};

// An event with persistent listeners (from scene data) and listeners added in code.
//
// - Invoke calls the persistent listeners first, then the code-added ones, each in the order
//   added. A listener whose target object is destroyed is skipped; a code-added one is dropped.
// - AddListener returns an id for RemoveListener. Listeners given as (target, member function) or
//   as a plain function pointer can also be removed by passing the same pair or pointer again.
// - Lifetimes. A listener that captures an engine object (`this` of a component) is tied to it
//   with AddListener(owner, listener) or given as (target, member function): it never runs once
//   that object is destroyed. A plain AddListener(listener) is called as long as it is listed, so
//   whatever it captures must outlive the event or the listener must be removed (by id) in the
//   capturing object's OnDisable or OnDestroy; capture handles (Ref), not pointers, where neither
//   holds.
// - RemoveAllListeners removes only the code-added listeners.
// - A listener that throws is logged; the rest still run.
// - Adding or removing during Invoke is safe: listeners added then run from the next Invoke,
//   listeners removed then and not yet called are not called.
template <class... Args>
class Event : public EventBase {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id AddListener(Listener listener) {
        if (!listener) return 0;
        return code.Add(Entry{0, std::move(listener), {}, false, {}});
    }
    template <class F>
    requires std::is_same_v<F, void (*)(Args...)> Id AddListener(F function) {
        if (function == nullptr) return 0;
        return code.Add(Entry{0, function, {}, false, KeyOf(function)});
    }
    // A listener tied to an engine object (usually the `this` it captures): skipped and dropped
    // once that object is destroyed; nothing is added (0) when it already is.
    template <class O>
    requires std::is_base_of_v<Object, std::remove_cv_t<O>> Id AddListener(O* owner, Listener listener) {
        if (owner == nullptr || !listener || !owner->IsAlive()) return 0;
        const Ref<Object> tie = Ref<Object>::FromSlot(owner->HandleIndex(), owner->HandleGeneration());
        return code.Add(Entry{0, std::move(listener), tie, true, {}});
    }
    // A member function of an engine object; skipped and dropped once the object is destroyed.
    template <class T>
    Id AddListener(T* target, void (T::*method)(Args...)) {
        if (target == nullptr || method == nullptr) return 0;
        Ref<T> handle(target);
        return code.Add(Entry{0, [handle, method](Args... args) { (handle.Get()->*method)(args...); },
                              Ref<Object>(handle), true, KeyOf(method, target)});
    }

    void RemoveListener(Id id) { code.RemoveId(id); }
    template <class F>
    requires std::is_same_v<F, void (*)(Args...)>
    void RemoveListener(F function) {
        const Key key = KeyOf(function);
        code.RemoveFirst([&](const Entry& e) { return e.key == key; });
    }
    template <class T>
    void RemoveListener(T* target, void (T::*method)(Args...)) {
        const Key key = KeyOf(method, target);
        code.RemoveFirst([&](const Entry& e) { return e.key == key; });
    }
    void RemoveAllListeners() {
        code.RemoveAll([](const Entry&) { return true; });
    }
    std::size_t ListenerCount() const { return code.Count(); }

    // A persistent listener receiving the event's arguments.
    void AddPersistentListener(Ref<Object> target, std::string methodName, Listener call) {
        persistent.Add(Persistent{0, target, std::move(methodName), {}, std::move(call)});
    }
    void AddPersistentCall(Ref<Object> target, std::string methodName, std::string argument,
                           std::function<void()> call) override {
        persistent.Add(Persistent{0, target, std::move(methodName), std::move(argument),
                                  [call = std::move(call)](Args...) {
                                      if (call) call();
                                  }});
    }
    std::size_t PersistentCount() const override { return persistent.Count(); }
    Ref<Object> PersistentTarget(std::size_t index) const override { return PersistentAt(index).target; }
    const std::string& PersistentMethodName(std::size_t index) const override {
        return PersistentAt(index).method;
    }
    const std::string& PersistentArgument(std::size_t index) const override {
        return PersistentAt(index).argument;
    }

    // A listener that throws is logged and the others still run.
    void Invoke(Args... args) {
        persistent.Raise([&](Persistent& p) {
            if (p.target && p.call) Call(p.call, args...);
        });
        code.Raise([&](Entry& e) {
            if (e.hasTarget && !e.target) {
                code.Drop(e);
                return;
            }
            Call(e.call, args...);
        });
    }

private:
    static void Call(const Listener& listener, Args... args) {
        try {
            listener(args...);
        } catch (const std::exception& e) {
            Log::Error("Event", std::string("a listener threw: ") + e.what());
        } catch (...) {
            Log::Error("Event", "a listener threw");
        }
    }
    // Identity of a removable listener: the bytes of the function or member pointer and the target.
    struct Key {
        unsigned char bytes[sizeof(void(Object::*)()) + sizeof(void*)] = {};
        bool set = false;
        bool operator==(const Key& other) const {
            return set && other.set && std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
        }
    };
    template <class P>
    static Key KeyOf(P pointer, const void* target = nullptr) {
        static_assert(sizeof(P) <= sizeof(void(Object::*)()));
        Key key;
        std::memcpy(key.bytes, &pointer, sizeof(P));
        std::memcpy(key.bytes + sizeof(void(Object::*)()), &target, sizeof(void*));
        key.set = true;
        return key;
    }
    struct Entry {
        std::uint64_t id = 0;
        Listener call;
        Ref<Object> target;
        bool hasTarget = false;
        Key key;
    };
    struct Persistent {
        std::uint64_t id = 0;
        Ref<Object> target;
        std::string method;
        std::string argument;
        Listener call;
    };
    const Persistent& PersistentAt(std::size_t index) const {
        const Persistent* found = nullptr;
        std::size_t i = 0;
        persistent.ForEach([&](const Persistent& p) {
            if (i++ == index) found = &p;
        });
        static const Persistent none{};
        return found != nullptr ? *found : none;
    }

    ListenerList<Persistent> persistent;
    ListenerList<Entry> code;
};
