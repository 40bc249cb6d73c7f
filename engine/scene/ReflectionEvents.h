#pragma once
#include "engine/scene/Event.h"
#include "engine/scene/ReflectionCodec.h"
#include "engine/scene/TypeRegistry.h"

#include <string>
#include <tuple>
#include <type_traits>

// The persistent listeners of an Event, stored as a list of
//   {"target": "Root/Button", "component": "Orvex.Menu", "method": "Open", "argument": 2}
// "target" is a path in the tree (or {"$id": ...}); without "component" the method is the game
// object's own; "argument" is the constant argument of a one-argument method. A one-argument
// method without "argument" receives the event's own argument when the types match.
// Listeners are resolved through the registry when loaded; a destroyed target is skipped.
namespace ReflectionEvents {

// A persistent listener resolved from its record: the target and, for typed calls, the method
// and the pointer cast to the method's declaring type (computed at each call: the handle may
// have gone).
struct Binding {
    Ref<Object> target;
    const MethodInfo* method = nullptr;
    const TypeInfo* type = nullptr;   // registered type of the target
    const TypeInfo* owner = nullptr;  // the type that declares the method
    Json argument;                    // null when none
    bool hasArgument = false;
};

// Resolves one listener record; false after reporting through the context.
bool ResolveListener(const Json& record, JsonReadContext& context, Binding& binding);
// The object pointer to call the binding's method on, or null once the target is gone.
void* CallTarget(const Binding& binding);
// Runs a constant-argument or no-argument listener; logs once if the call fails.
void CallConstant(const Binding& binding);
// Writes the persistent listeners of an event.
Json WriteListeners(EventBase& event, JsonWriteContext& context);

}  // namespace ReflectionEvents

template <class... Args>
struct ValueTraits<Event<Args...>> {
    static ValueKind Kind() { return ValueKind::List; }
    static std::string Name() { return "Event"; }
    static Json Write(Event<Args...>& event, JsonWriteContext& context) {
        return ReflectionEvents::WriteListeners(event, context);
    }
    static bool Read(Event<Args...>& event, const Json& json, JsonReadContext& context) {
        if (json.is_null()) return true;
        if (!json.is_array()) {
            context.Fail("expected a list of listeners, found " + DescribeJson(json));
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < json.size(); ++i) {
            const auto scope = context.Enter(i);
            ReflectionEvents::Binding binding;
            if (!ReflectionEvents::ResolveListener(json[i], context, binding)) {
                ok = false;
                continue;
            }
            ok = Add(event, std::move(binding), context) && ok;
        }
        return ok;
    }

private:
    static bool Add(Event<Args...>& event, ReflectionEvents::Binding binding, JsonReadContext& context) {
        const std::string methodName = binding.method->Name();
        if constexpr (sizeof...(Args) == 1) {
            using A = std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>;
            if (!binding.hasArgument && binding.method->Argument() &&
                binding.method->Argument()->Type() == typeid(A)) {
                // A dynamic listener: the event's argument is passed through.
                event.AddPersistentListener(binding.target, methodName, [binding](Args... args) {
                    if (void* object = ReflectionEvents::CallTarget(binding))
                        binding.method->InvokeWith<A>(object, args...);
                });
                return true;
            }
        }
        if (!binding.hasArgument && binding.method->Argument()) {
            context.Fail("method \"" + methodName + "\" needs an argument of type " +
                         binding.method->Argument()->TypeName());
            return false;
        }
        const std::string argumentText = binding.hasArgument ? binding.argument.dump() : std::string();
        event.AddPersistentCall(binding.target, methodName, argumentText,
                                [binding] { ReflectionEvents::CallConstant(binding); });
        return true;
    }
};
