/*
 * Turns the settings of a rigid body and of a spline follower into ordered JSON documents, and a
 * part of those settings into 64-bit sums. StateSync compares the sum with the one it stored and
 * builds the document when the two differ, or when an object is announced. The assignments run in
 * key order, because the document type keeps insertion order. Nothing is stored here between
 * calls; enumeration names are looked up in the global registry at call time.
 */
#include "multiplayer/sync/StateDocuments.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/Transform.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/MemberValue.h"
#include "multiplayer/sync/SyncHash.h"

#include <type_traits>
#include <vector>

namespace Orvex::MP {

namespace {

using Document = StateDocuments::Document;

// A plain cast would expose the single's rounding error: 0.1f would be written as
// 0.10000000149011612 instead of 0.1.
double Number(float value) {
    return ReflectionText::FloatAsDouble(value);
}

template <class E>
std::int32_t Value(E value) {
    // Goes through the underlying type first, so the cast also works for scoped enumerations of
    // another width.
    return static_cast<std::int32_t>(static_cast<std::underlying_type_t<E>>(value));
}

// The registered name of an enumeration value (its number when the enum is not registered).
template <class E>
std::string Name(E value) {
    const EnumInfo* info = TypeRegistry::Global().FindEnum(typeid(E));
    if (!info) return std::to_string(Value(value));
    return MemberValue::EnumText(*info, Value(value));
}

Document VectorDocument(Vector3 v) {
    Document d = Document::object();
    d["x"] = Number(v.x);
    d["y"] = Number(v.y);
    d["z"] = Number(v.z);
    d["type"] = "Vector3";
    return d;
}

Document QuaternionDocument(Quaternion q) {
    Document d = Document::object();
    d["x"] = Number(q.x);
    d["y"] = Number(q.y);
    d["z"] = Number(q.z);
    d["w"] = Number(q.w);
    d["type"] = "Quaternion";
    return d;
}

// Each part is widened before it is added, so the total cannot wrap at 32 bits: 2147483647 twice
// gives 4294967294.
std::int64_t Sum(std::initializer_list<std::int32_t> parts) {
    std::int64_t total = 0;
    for (const std::int32_t part : parts) total += SyncHash::Widen(part);
    return total;
}

}  // namespace

Document StateDocuments::GameObjectNetworkData_Rigidbody(const Physics::Rigidbody& body) {
    Document d = Document::object();
    d["mass"] = Number(body.mass());
    d["drag"] = Number(body.drag());
    d["angularDrag"] = Number(body.angularDrag());
    d["useGravity"] = body.useGravity();
    d["isKinematic"] = body.isKinematic();
    d["automaticCenterOfMass"] = body.automaticCenterOfMass();
    d["automaticInertiaTensor"] = body.automaticInertiaTensor();
    d["interpolation"] = Name(body.interpolation());
    d["collisionDetectionMode"] = Name(body.collisionDetectionMode());
    d["constraints"] = Name(body.constraints());
    d["centerOfMass"] = VectorDocument(body.centerOfMass());
    d["inertiaTensor"] = VectorDocument(body.inertiaTensor());
    d["inertiaTensorRotation"] = QuaternionDocument(body.inertiaTensorRotation());
    d["includeLayers"] = body.includeLayers().value;
    d["excludeLayers"] = body.excludeLayers().value;
    return d;
}

// Covers fewer settings than the document. A new mass, drag or inertia tensor leaves this number
// as it was, so such a change does not by itself make StepRigidbody queue the whole document.
std::int64_t StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(const Physics::Rigidbody& body) {
    return Sum({Value(body.interpolation()), Value(body.collisionDetectionMode()), Value(body.constraints()),
                SyncHash::Vector(body.centerOfMass()), body.includeLayers().value,
                body.excludeLayers().value});
}

Document StateDocuments::GameObjectNetworkData_SplineController(const Splines::SplineFollower& f) {
    Document d = Document::object();
    d["UpdateIn"] = Name(f.updateIn());
    d["TargetComponent"] = Name(f.targetComponent());
    d["Spline"] = SplinePath(f);
    d["UseCache"] = f.useCache();
    d["PositionMode"] = Name(f.positionMode());
    // One position key is written, chosen by the mode, because the receiving side applies a
    // position just for the mode its document carries.
    if (f.positionMode() == Splines::PositionMode::Relative) {
        d["RelativePosition"] = Number(f.relativePosition());
    } else {
        d["AbsolutePosition"] = Number(f.absolutePosition());
    }
    d["MoveMode"] = Name(f.moveMode());
    d["Speed"] = Number(f.speed());
    d["MovementDirection"] = Name(f.movementDirection());
    d["Clamping"] = Name(f.clamping());
    d["MotionConstraints"] = Name(f.motionConstraints());
    d["PlayAutomatically"] = f.playAutomatically();
    d["ConnectionBehavior"] = Name(f.connectionBehavior());
    // Travels as the text "True" or "False", while UseCache and the other flags here are JSON
    // booleans.
    d["AllowDirectionChange"] = f.allowDirectionChange() ? "True" : "False";
    d["OrientationMode"] = Name(f.orientationMode());
    d["OrientationAxis"] = Name(f.orientationAxis());
    d["IgnoreDirection"] = f.ignoreDirection();
    // A string such as "0.3", where UpDampingTime below is a JSON number.
    d["DirectionDampingTime"] = NumberText(f.directionDampingTime());
    d["UpDampingTime"] = Number(f.upDampingTime());
    d["OffsetAngle"] = Number(f.offsetAngle());
    d["OffsetRadius"] = Number(f.offsetRadius());
    d["OffsetCompensation"] = f.offsetCompensation();
    return d;
}

// PositionMode is part of the sum, so switching from Relative to Absolute normally brings a new
// document with the other position key. Speed, the positions, the offsets and the spline itself
// are not part of it.
std::int64_t StateDocuments::GameObjectNetworkData_SplineController_HashCode(
    const Splines::SplineFollower& f) {
    return Sum({Value(f.updateIn()), Value(f.targetComponent()), Value(f.positionMode()), Value(f.moveMode()),
                Value(f.movementDirection()), Value(f.clamping()), Value(f.motionConstraints()),
                Value(f.connectionBehavior()), SyncHash::Bool(f.allowDirectionChange()),
                Value(f.orientationMode()), Value(f.orientationAxis())});
}

// Walks from the object up to the root and then joins the names backwards. For Gate under Level
// under World it collects Gate, Level, World and returns "World/Level/Gate". The list holds
// pointers to the transforms' own names, so the hierarchy must not change during the call.
std::string StateDocuments::HierarchyPath(const GameObject* object) {
    if (!object) return {};
    std::vector<const std::string*> names;
    for (Ref<Transform> at = object->transform(); at; at = at->parent()) names.push_back(&at->name());
    std::string path;
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        // Tests the text, not the position in the list, so a root with an empty name adds no
        // leading slash.
        if (!path.empty()) path += '/';
        path += **name;
    }
    return path;
}

// The owner may be null here as well; HierarchyPath turns that into "".
std::string StateDocuments::SplinePath(const Splines::SplineFollower& follower) {
    const Ref<Splines::Spline> spline = follower.spline();
    if (!spline) return {};
    const Ref<GameObject> owner = spline->gameObject();
    return HierarchyPath(owner.Get());
}

std::string StateDocuments::NumberText(float value) {
    return ReflectionText::FromFloat(value);
}

}  // namespace Orvex::MP
