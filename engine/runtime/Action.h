#pragma once
#include <cstdint>
#include <functional>

#include "engine/runtime/ListenerList.h"

// A plain multicast delegate: `id = action += fn;`, `action -= id;`, `action = fn;` (replaces
// every handler), `action(args...)` calls the handlers in the order added (nothing when unset).
// Adding or removing while it is being invoked is safe (see ListenerList).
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
        list.Raise([&](Entry& e) { e.handler(args...); });
    }
    void Invoke(Args... args) { operator()(args...); }

private:
    struct Entry {
        std::uint64_t id = 0;
        Handler handler;
    };
    ListenerList<Entry> list;
};
