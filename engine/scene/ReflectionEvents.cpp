/*
 * Binds stored event listeners to live objects, calls them and writes them back. `ResolveListener`
 * turns a JSON record into a `Binding`: the target handle, its registered type, the method, the
 * type that owns the method and an optional constant argument. `CallConstant` later runs that
 * binding, going through `CallTarget` to get a pointer of the owner's type. The binding holds a
 * handle and not a pointer, so a target destroyed in between is noticed at the call.
 */
#include "engine/scene/ReflectionEvents.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace ReflectionEvents {

namespace {

// Accepts whatever the reference leads to; whether the target suits is decided later, by looking
// up the method on its type.
bool AnyObject(Object&) {
    return true;
}

// The registered type of a listener's target.
const TypeInfo* TargetType(Object& target) {
    if (dynamic_cast<GameObject*>(&target)) return TypeRegistry::Global().Find(typeid(GameObject));
    if (auto* component = dynamic_cast<Component*>(&target)) return TypeRegistry::Global().TypeOf(*component);
    return TypeRegistry::Global().Find(typeid(target));
}

}  // namespace

// Fills `binding` step by step, so after a false return it may be partly set and must not be used.
// Each failure is reported through the context, at the member that caused it.
bool ResolveListener(const Json& record, JsonReadContext& context, Binding& binding) {
    if (!record.is_object()) {
        context.Fail("expected a listener, found " + DescribeJson(record));
        return false;
    }
    const auto method = record.find("method");
    if (method == record.end() || !method->is_string()) {
        const auto scope = context.Enter("method");
        context.Fail("a listener needs a method name");
        return false;
    }
    const auto target = record.find("target");
    if (target == record.end()) {
        const auto scope = context.Enter("target");
        context.Fail("a listener needs a target");
        return false;
    }
    // "target" is a stored reference, or a plain path with an optional "component".
    Json reference = *target;
    if (target->is_string()) {
        // A target "A/B" with component "X" becomes {"$ref": "A/B", "$component": "X"}, so both
        // spellings go through the same resolver.
        reference = Json{{"$ref", *target}};
        if (const auto component = record.find("component"); component != record.end()) {
            reference["$component"] = *component;
        }
    }
    Object* found = nullptr;
    {
        // The inner block ends this scope before "method" is entered; otherwise later errors would
        // be placed under "/target/method".
        const auto scope = context.Enter("target");
        if (!context.references) {
            context.Fail("references cannot be resolved here");
            return false;
        }
        const ReferenceRequest request{typeid(Object), std::string(), false, &AnyObject};
        if (!context.references->Resolve(reference, request, context, found)) return false;
        // The resolver may succeed with null for an object that is gone, but a listener cannot be
        // bound to nothing.
        if (!found) {
            context.Fail("the listener's target is gone");
            return false;
        }
    }
    const std::string& methodName = method->get_ref<const std::string&>();
    const auto scope = context.Enter("method");
    binding.type = TargetType(*found);
    if (!binding.type) {
        context.Fail("the listener's target has no registered type");
        return false;
    }
    // `owner` receives the type that `CallTarget` must cast to before the method can be invoked.
    binding.method = binding.type->FindMethod(methodName, &binding.owner);
    if (!binding.method) {
        context.Fail(binding.type->FullName() + " has no method \"" + methodName + "\"");
        return false;
    }
    if (!context.Permits(binding.method->AllowFlags())) {
        context.Fail("method \"" + methodName + "\" may not be bound from this input");
        return false;
    }
    binding.target = Ref<Object>(found);
    if (const auto argument = record.find("argument"); argument != record.end()) {
        // The "method" scope is still open, so the last segment is swapped: "/e/0/method" becomes
        // "/e/0/argument".
        const auto argumentScope =
            context.At(context.Path().substr(0, context.Path().rfind('/')) + "/argument");
        // Checking now reports a bad argument with its place in the document, before any call is
        // made.
        if (!binding.method->CheckArgument(*argument, context)) return false;
        binding.argument = *argument;
        binding.hasArgument = true;
    }
    return true;
}

void* CallTarget(const Binding& binding) {
    Object* target = binding.target.Get();
    if (!target) return nullptr;
    void* object = target;
    // A `void*` carries no type, and a component's base part may lie at another address than its
    // class, so the registered type must supply the pointer.
    if (auto* component = dynamic_cast<Component*>(target)) object = binding.type->FromComponent(*component);
    return object ? binding.type->CastTo(object, *binding.owner) : nullptr;
}

void CallConstant(const Binding& binding) {
    void* object = CallTarget(binding);
    // A destroyed target makes the call a silent no-op; only a failed invocation is logged.
    if (!object) return;
    JsonReadContext context;
    const bool called = binding.hasArgument ? binding.method->Invoke(object, binding.argument, context)
                                            : binding.method->Invoke(object, context);
    if (!called) Log::Error("Event", binding.method->Name() + ": " + context.ErrorText());
}

Json WriteListeners(EventBase& event, JsonWriteContext& context) {
    Json out = Json::array();
    for (std::size_t i = 0; i < event.PersistentCount(); ++i) {
        Object* target = event.PersistentTarget(i).Get();
        if (!target) continue;  // its target is gone: the listener could never run again
        Json record = Json::object();
        record["target"] = context.references ? context.references->Write(*target) : Json();
        record["method"] = event.PersistentMethodName(i);
        const std::string& argument = event.PersistentArgument(i);
        if (!argument.empty()) {
            // The argument is kept as JSON text. Parsing without exceptions lets text that is not
            // JSON be dropped while the listener itself is still written.
            Json parsed = Json::parse(argument, nullptr, false);
            if (!parsed.is_discarded()) record["argument"] = std::move(parsed);
        }
        out.push_back(std::move(record));
    }
    return out;
}

}  // namespace ReflectionEvents
