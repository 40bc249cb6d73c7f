#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/scene/ListenerList.h"

// A plain multicast delegate: `id = action += fn;`, `action -= id;`, `action = fn;` (replaces
// every handler), `action(args...)` calls the handlers in the order added (nothing when unset).
// Adding or removing while it is being invoked is safe (see ListenerList). A handler that throws
// is logged and the others still run.
//
// Handlers are plain callables and the action does not know what they capture: a handler that
// captures an engine object (`this` of a component, a raw pointer) must be removed (`-= id`) in
// that object's OnDisable or OnDestroy, or capture a Ref and test it. For listeners tied to an
// object's life, use Event's AddListener(owner, ...).
template <class... Args>
class Action {
public:
    using Handler = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Action() = default;
    Action(Handler handler) { operator=(std::move(handler)); }

    Id operator+=(Handler handler) { return handler ? list.Add({0, std::move(handler)}) : 0; }
    Action& operator-=(Id id) {
        list.RemoveId(id);
        return *this;
    }
    Action& operator=(Handler handler) {
        Clear();
        if (handler) list.Add({0, std::move(handler)});
        return *this;
    }
    Action& operator=(std::nullptr_t) {
        Clear();
        return *this;
    }
    void Clear() {
        list.RemoveAll([](const Entry&) { return true; });
    }
    explicit operator bool() const { return list.Count() != 0; }
    std::size_t Count() const { return list.Count(); }

    void operator()(Args... args) {
        list.Raise([&](Entry& e) {
            try {
                e.handler(args...);
            } catch (const std::exception& error) {
                Log::Error("Action", std::string("a handler threw: ") + error.what());
            } catch (...) {
                Log::Error("Action", "a handler threw");
            }
        });
    }
    void Invoke(Args... args) { operator()(args...); }

private:
    struct Entry {
        std::uint64_t id = 0;
        Handler handler;
    };
    ListenerList<Entry> list;
};
