/*
 * Runs the state and set commands on a loaded scene. Both find their object by path or name; state
 * then prints the documents and hashes of its rigid body and spline follower, while set picks a
 * component by type name, converts the text to a NetValue and writes it through MemberAccess. The
 * member is read before and after the write, so the printed line shows what it holds afterwards
 * and not merely what was asked for.
 */
#include "app/mpobject/MemberCommands.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/DataTypes.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/StateDocuments.h"
#include "multiplayer/transport/MultiPlayerTables.h"
#include "multiplayer/transport/NetValueJson.h"
#include "multiplayer/transport/ScenePath.h"

namespace Orvex::MP {

namespace {

constexpr const char* Usage = "usage: state <object> | set <object> <component> <member> <value> [<type>]\n";

// Takes any container of command and member-name pairs, which lets the rigid-body and spline
// tables share it. Lines follow the container's iteration order.
template <class Table>
void PrintMembers(MemberAccess& access, Component& component, const Table& table, std::ostream& out) {
    for (const auto& [command, member] : table) {
        out << "  " << command << " " << member << " " << access.ReadPropertyHashCode(component, member)
            << "\n";
    }
}

// The scene's object of that hierarchy path, else the first of that name, depth-first from its roots.
Ref<GameObject> FindIn(const SceneDataResult& scene, const std::string& text) {
    Ref<GameObject> byName;
    std::vector<Ref<Transform>> pending;
    // The stack pops from its end, so roots are pushed last to first. With roots A and B, A is
    // visited first, then everything below A, then B.
    for (auto root = scene.roots.rbegin(); root != scene.roots.rend(); ++root) {
        if (*root) pending.push_back((*root)->transform());
    }
    while (!pending.empty()) {
        const Ref<Transform> at = pending.back();
        pending.pop_back();
        if (!at) continue;
        const Ref<GameObject> object = at->gameObject();
        // A path match returns at once, but a name match is only remembered, because an object
        // whose path matches may still come later in the walk.
        if (ScenePath::Of(object.Get()) == text) return object;
        if (!byName && object->name() == text) byName = object;
        // Children are pushed in reverse for the same reason as the roots: child 0 must be popped
        // first.
        for (int i = at->childCount() - 1; i >= 0; --i) pending.push_back(at->GetChild(i));
    }
    return byName;
}

int State(const SceneDataResult& scene, const std::string& path, std::ostream& out) {
    const Ref<GameObject> object = FindIn(scene, path);
    if (!object) {
        out << "no object \"" << path << "\"\n";
        return 1;
    }
    MemberAccess access;
    out << "object " << ScenePath::Of(object.Get()) << " (" << object->GetInstanceID() << ")\n";
    if (const Ref<Physics::Rigidbody> body = object->GetComponent<Physics::Rigidbody>()) {
        out << "rigidbody " << StateDocuments::GameObjectNetworkData_Rigidbody(*body).dump() << "\n";
        out << "rigidbody hash " << StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(*body) << "\n";
        PrintMembers(access, *body, MultiPlayerTables::instanceList_SyncRigidbody_Fields, out);
    } else {
        // A missing component is a valid answer and not an error, so the command still returns 0.
        out << "rigidbody none\n";
    }
    if (const Ref<Splines::SplineFollower> follower = object->GetComponent<Splines::SplineFollower>()) {
        out << "splineController " << StateDocuments::GameObjectNetworkData_SplineController(*follower).dump()
            << "\n";
        out << "splineController hash "
            << StateDocuments::GameObjectNetworkData_SplineController_HashCode(*follower) << "\n";
        PrintMembers(access, *follower, MultiPlayerTables::instanceList_SyncSplineController_Fields, out);
    } else {
        out << "splineController none\n";
    }
    return 0;
}

// The object's component of a registered type named in full or by its last part.
Ref<Component> ComponentNamed(GameObject& object, const std::string& name) {
    const TypeRegistry& registry = TypeRegistry::Global();
    for (const Ref<Component>& component : object.GetComponents<Component>()) {
        const TypeInfo* info = component ? registry.TypeOf(*component) : nullptr;
        // Climbing the base types lets a base type's name find a derived component. The first
        // component that fits wins, and one without registered type information is skipped.
        for (; info; info = info->Base()) {
            if (info->FullName() == name || info->Name() == name) return component;
        }
    }
    return {};
}

// An explicit type sends the raw text straight to ConvertDataType. Without one, the form of the
// text decides, and the order of the tests below matters.
Result<NetValue> ValueFrom(const std::string& text, const std::string& type) {
    if (!type.empty()) return DataTypes::ConvertDataType(text, type);
    // The false argument makes a parse error yield a discarded value instead of an exception, so a
    // bare word such as hello can be taken as text on the next line.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) return Result<NetValue>::Success(NetValue(text));
    if (json.is_object() && json.contains("type") && json["type"].is_string()) {
        // The "type" key names the packet type and is no component, so it is removed from a copy:
        // {"x":1,"y":0,"z":0,"type":"Vector3"} is converted as x, y and z with the type "Vector3".
        nlohmann::json components = json;
        components.erase("type");
        return DataTypes::ConvertValue(components, json["type"].get<std::string>());
    }
    // 2.5 becomes a float here, while 3 parses as an integer and goes on to ConvertValue without a
    // type.
    if (json.is_number_float()) return Result<NetValue>::Success(NetValue(json.get<float>()));
    return DataTypes::ConvertValue(json, "");
}

// Relies on RunMemberCommand having checked that there are five or six arguments, so a[1] to a[4]
// exist and only the type in a[5] is optional.
int Set(const SceneDataResult& scene, const std::vector<std::string>& a, std::ostream& out) {
    const Ref<GameObject> object = FindIn(scene, a[1]);
    if (!object) {
        out << "no object \"" << a[1] << "\"\n";
        return 1;
    }
    const Ref<Component> component = ComponentNamed(*object, a[2]);
    if (!component) {
        out << "no component \"" << a[2] << "\" on " << ScenePath::Of(object.Get()) << "\n";
        return 1;
    }
    const Result<NetValue> value = ValueFrom(a[4], a.size() > 5 ? a[5] : std::string());
    if (!value) {
        out << "refused: the value does not read: " << value.Error() << "\n";
        return 1;
    }
    MemberAccess access;
    const TypeInfo* info = TypeRegistry::Global().TypeOf(*component);
    const MemberInfo* member = info ? info->FindMember(a[3]) : nullptr;
    // Fields and properties are read and written by different calls. An unknown name leaves member
    // null and takes the property route, whose result then decides.
    const bool field = member && !member->IsProperty();
    const auto before = field ? access.ReadField(*component, a[3]) : access.ReadProperty(*component, a[3]);
    const Result<void> done = field ? access.ChangeField(*component, a[3], value.Value())
                                    : access.ChangeProperty(*component, a[3], value.Value());
    if (!done) {
        out << "refused: " << done.Error() << "\n";
        return 1;
    }
    const auto after = field ? access.ReadField(*component, a[3]) : access.ReadProperty(*component, a[3]);
    // A failed read does not stop the command; that side of the arrow is shown as "?".
    out << "set " << access.GetPropertyAndFieldKey(*component, a[3]) << ": "
        << (before ? NetValueJson::ToJsonText(*before) : std::string("?")) << " -> "
        << (after ? NetValueJson::ToJsonText(*after) : std::string("?")) << "\n";
    return 0;
}

}  // namespace

int RunMemberCommand(const SceneDataResult& scene, const std::vector<std::string>& arguments,
                     std::ostream& out) {
    if (arguments.size() == 2 && arguments[0] == "state") return State(scene, arguments[1], out);
    // The exact count means that a value containing spaces must arrive as a single argument.
    if ((arguments.size() == 5 || arguments.size() == 6) && arguments[0] == "set")
        return Set(scene, arguments, out);
    out << Usage;
    return 2;
}

}  // namespace Orvex::MP
