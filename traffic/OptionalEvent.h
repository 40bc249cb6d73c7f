#pragma once
#include <optional>
#include <utility>

#include "engine/scene/Event.h"
#include "engine/scene/ReflectionEvents.h"

namespace Orvex {

// An event that exists only when the scene (or code, through Create) made it: the traffic's
// records create none of their events, and an absent one is simply not raised.
template <class... Args>
class OptionalEvent {
public:
    bool exists() const { return event.has_value(); }
    // The event, made now when absent.
    Event<Args...>& Create() {
        if (!event) event.emplace();
        return *event;
    }
    Event<Args...>* get() { return event ? &*event : nullptr; }
    void Raise(Args... args) {
        if (event) event->Invoke(args...);
    }

private:
    friend struct ValueTraits<OptionalEvent<Args...>>;
    std::optional<Event<Args...>> event;
};

}  // namespace Orvex

// Stored like an event; null or a missing entry leaves it absent.
template <class... Args>
struct ValueTraits<Orvex::OptionalEvent<Args...>> {
    static ValueKind Kind() { return ValueKind::List; }
    static std::string Name() { return "Event"; }
    static Json Write(Orvex::OptionalEvent<Args...>& value, JsonWriteContext& context) {
        return value.event ? ValueTraits<Event<Args...>>::Write(*value.event, context) : Json();
    }
    static bool Read(Orvex::OptionalEvent<Args...>& value, const Json& json, JsonReadContext& context) {
        if (json.is_null()) return true;
        return ValueTraits<Event<Args...>>::Read(value.Create(), json, context);
    }
};
