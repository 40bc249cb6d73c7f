/*
 * Resolves a server's request to a scene object, a class and a method, and calls that method
 * through the type registry. Run checks the request in a fixed order and the first failing check
 * decides the answer's text. The named class only settles whether the method exists and whether it
 * takes an argument; the receivers are then found by method name on the target's components.
 * Methods run only after all checks have passed, and at least one successful call with no failure
 * is needed for the answer true.
 */
#include "multiplayer/transport/ServerMethodCall.h"

#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

namespace Orvex::MP {

namespace {
using Json = nlohmann::json;

// A missing member and one that is not text both give nothing. An empty text counts as present,
// which Run needs because an empty path and an empty class name have meanings of their own.
std::optional<std::string> TextMember(const Json& request, const char* key) {
    const auto found = request.find(key);
    if (found == request.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// The whole text must be a number that fits 32 bits: "-12" gives -12, while "12a", "+12", " 12",
// the empty text and an overflowing number give nothing.
std::optional<std::int32_t> DecimalId(const std::string& text) {
    std::int32_t id = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, id);
    if (error != std::errc() || last != end) return std::nullopt;
    return id;
}

// Every loaded object, inactive ones and the keep-alive scene included, by its instance id.
Ref<GameObject> ObjectById(std::int32_t id) {
    Ref<GameObject> found;
    FindDetail::VisitAll(true, [&](GameObject& object) {
        if (object.GetInstanceID() != id) return true;
        found = Ref<GameObject>(&object);
        return false;
    });
    return found;
}

// The network mark is tested on the method itself, so a marked class does not open its unmarked
// methods. A caller that will invoke the method passes owner, since the call needs a pointer to
// that type; Run only wants to know the method and passes null.
const MethodInfo* NetworkMethod(const TypeInfo& type, const std::string& name, const TypeInfo** owner) {
    const MethodInfo* method = type.FindMethod(name, owner);
    if (!method || !HasAllow(method->AllowFlags(), Allow::Network)) return nullptr;
    return method;
}

// Borrows the name and the argument from Run's locals, so it must not outlive that call. A null
// pointer means no argument at all, whereas a JSON null is an argument whose value is null.
struct Call {
    const std::string& methodName;
    const Json* argument;  // null: the method takes none
};

// Calls the method on each of the object's components that has it; the number of calls that
// succeeded, or -1 when one failed.
int CallOnComponents(GameObject& object, const Call& call) {
    const TypeRegistry& registry = TypeRegistry::Global();
    int called = 0;
    // The count is read again on every round, so the bound follows a called method that adds or
    // removes components.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        const Ref<Component> component = object.GetComponentAt(i);
        if (!component) continue;
        const TypeInfo* type = registry.TypeOf(*component);
        if (!type) continue;
        const TypeInfo* owner = nullptr;
        const MethodInfo* method = NetworkMethod(*type, call.methodName, &owner);
        if (!method || !owner) continue;
        // The same method declared with another shape on this type is not the one asked for.
        if ((method->Argument() != nullptr) != (call.argument != nullptr)) continue;
        // The pointer goes from Component to the registered type and from there to the type that
        // owns the method. With several base classes these addresses can differ, so Invoke must
        // get the converted one.
        void* self = type->CastTo(type->FromComponent(*component.Get()), *owner);
        if (!self) continue;
        JsonReadContext context(InputOrigin::Network);
        const bool ok =
            call.argument ? method->Invoke(self, *call.argument, context) : method->Invoke(self, context);
        if (!ok) {
            Log::Error("MultiPlayer", "Send-Message-Broadcast-Message: {0} failed: {1}", call.methodName,
                       context.ErrorText());
            // The first failure ends the walk: later components are not called, and calls already
            // made stay in effect.
            return -1;
        }
        ++called;
    }
    return called;
}
}  // namespace

std::optional<NetValue> ServerMethodCall::Run(MultiPlayer& mp, const Json& request) {
    if (!request.is_object()) return NetValue(std::string("Request Malformed"));
    const auto path = TextMember(request, "gameObjectPath");
    const auto className = TextMember(request, "className");
    const auto methodName = TextMember(request, "methodName");
    const auto type = TextMember(request, "type");
    if (!path || !className || !methodName || !type) return NetValue(std::string("Request Malformed"));

    // 1. The target.
    Ref<GameObject> target;
    if (path->empty()) {
        target = mp.gameObject();
    } else {
        // The path is tried before the number, so an object that Find returns for "12" wins over
        // the one with instance id 12. Answer #1 means the text is no number either, #2 that no
        // loaded object has that id.
        target = GameObject::Find(*path);
        if (!target) {
            const auto id = DecimalId(*path);
            if (!id) return NetValue(std::string("GameObject Not Found #1"));
            target = ObjectById(*id);
            if (!target) return NetValue(std::string("GameObject Not Found #2"));
        }
    }
    // 2. The class: only the component's own or one marked for the network.
    const TypeRegistry& registry = TypeRegistry::Global();
    const TypeInfo* classInfo = nullptr;
    if (className->empty()) {
        // The component's own type needs no network mark of its own here; the mark on the method
        // is still required below.
        classInfo = registry.TypeOf(mp);
    } else {
        classInfo = registry.Find(*className);
        if (classInfo && !HasAllow(classInfo->AllowFlags(), Allow::Network)) classInfo = nullptr;
    }
    if (!classInfo) return NetValue(std::string("Class Not Found"));
    // 3. The method, marked for the network.
    const MethodInfo* method = NetworkMethod(*classInfo, *methodName, nullptr);
    if (!method) return NetValue(std::string("Method Not Found"));
    // 4. The argument; a script text is never run, and such a request is not answered.
    Json argument;
    const bool takesArgument = method->Argument() != nullptr;
    if (takesArgument) {
        const auto script = request.find("luaScript");
        if (script != request.end() && script->is_string() && !script->get<std::string>().empty())
            return std::nullopt;
        const auto found = request.find("methodArgument");
        if (found == request.end()) return NetValue(std::string("Method Argument Not Converted"));
        argument = *found;
        JsonReadContext check(InputOrigin::Network);
        // Text that already suits the parameter is left alone, so "5" stays text for a text
        // parameter. For a number parameter the first check fails, the text parses to 5, passes
        // and replaces the argument. Each check has its own context, so errors of a failed attempt
        // do not reach the next, and the last check decides for both routes.
        if (!method->CheckArgument(argument, check) && argument.is_string()) {
            // A text argument for a non-text parameter: read the text as JSON ("5", "true").
            Json parsed = Json::parse(argument.get<std::string>(), nullptr, false);
            JsonReadContext again(InputOrigin::Network);
            if (!parsed.is_discarded() && method->CheckArgument(parsed, again)) argument = std::move(parsed);
        }
        JsonReadContext converted(InputOrigin::Network);
        if (!method->CheckArgument(argument, converted))
            return NetValue(std::string("Method Argument Not Converted"));
    }
    // 5. The call.
    const bool broadcast = *type == "BroadcastMessage";
    if (!broadcast && *type != "SendMessage") return NetValue(std::string("Call Type Not Found"));
    const Call call{*methodName, takesArgument ? &argument : nullptr};
    int called = 0;
    if (broadcast) {
        // The target first, then its active descendants depth-first in child order.
        std::vector<Ref<GameObject>> objects;
        // The receivers are gathered before the first call, so a method that changes the hierarchy
        // does not disturb the walk.
        for (const Ref<Transform>& t : target->GetComponentsInChildren<Transform>(false))
            if (t) objects.push_back(t->gameObject());
        // The search leaves out inactive objects and may come back empty for an inactive target;
        // the target itself is then still called.
        if (objects.empty()) objects.push_back(target);
        for (const Ref<GameObject>& object : objects) {
            if (!object) continue;
            const int n = CallOnComponents(*object.Get(), call);
            if (n < 0) {
                // A failure discards the count. If the first object took two calls and the second
                // object fails, called goes from 2 to 0 and the answer is the same text as for no
                // receiver, though the two calls have happened. The single-object branch does the
                // same by raising -1 to 0.
                called = 0;
                break;
            }
            called += n;
        }
    } else {
        called = std::max(0, CallOnComponents(*target.Get(), call));
    }
    if (called == 0)
        return NetValue(std::string(broadcast ? "BroadcastMessage RequireReceiver Not Found"
                                              : "SendMessage RequireReceiver Not Found"));
    return NetValue(true);
}

}  // namespace Orvex::MP
