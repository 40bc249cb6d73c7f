/*
 * Writes received state onto an object's rigidbody or spline follower. The multi-set functions
 * take a JSON object, drop keys outside the fixed lists, turn each remaining member into a
 * NetValue, ask the inspector hook and then write through MemberAccess; a member that does not
 * convert is skipped and the rest still apply. The single-set function writes one follower
 * setting, asks no hook and reports through its Result. A follower's spline takes its own route,
 * because its text names a scene object that has to be found first.
 */
#include "multiplayer/sync/StateAppliers.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/DataTypes.h"
#include "multiplayer/sync/MemberAccess.h"
#include "multiplayer/sync/MemberValue.h"
#include "multiplayer/transport/ScenePath.h"

#include <array>
#include <limits>
#include <optional>
#include <string>

namespace Orvex::MP {

namespace {

constexpr std::string_view Tag = "StateAppliers";

// Together with LayerKeys this is the whole list of keys a rigidbody message may set; a key
// outside both is passed over without a log line.
constexpr std::array<std::string_view, 13> RigidbodyKeys = {"mass",
                                                            "drag",
                                                            "angularDrag",
                                                            "useGravity",
                                                            "isKinematic",
                                                            "automaticCenterOfMass",
                                                            "automaticInertiaTensor",
                                                            "interpolation",
                                                            "collisionDetectionMode",
                                                            "constraints",
                                                            "centerOfMass",
                                                            "inertiaTensor",
                                                            "inertiaTensorRotation"};
constexpr std::array<std::string_view, 2> LayerKeys = {"includeLayers", "excludeLayers"};
// Kept apart from the other keys because the single-set function also accepts these as numbers and
// turns the number into a member name.
constexpr std::array<std::string_view, 10> FollowerEnumKeys = {
    "UpdateIn", "TargetComponent",   "PositionMode",       "MoveMode",        "MovementDirection",
    "Clamping", "MotionConstraints", "ConnectionBehavior", "OrientationMode", "OrientationAxis"};
// "Spline" is in neither follower list, so the member loop leaves it to the block that runs before
// it.
constexpr std::array<std::string_view, 12> FollowerOtherKeys = {
    "UseCache",          "RelativePosition",     "AbsolutePosition", "Speed",
    "PlayAutomatically", "AllowDirectionChange", "IgnoreDirection",  "DirectionDampingTime",
    "UpDampingTime",     "OffsetAngle",          "OffsetRadius",     "OffsetCompensation"};

template <std::size_t N>
bool OneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
    for (const std::string_view k : keys)
        if (k == key) return true;
    return false;
}

// A received JSON member as a command value: scalars as themselves, a nested object by its "type".
template <class J>
std::optional<NetValue> ValueOf(const J& json) {
    if (json.is_boolean()) return NetValue(json.template get<bool>());
    if (json.is_number_integer()) {
        const auto n = json.template get<std::int64_t>();
        // The command value holds 32 bits, so an integer outside that range gives no value instead
        // of being cut: 2147483647 passes and 2147483648 does not.
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return NetValue(static_cast<std::int32_t>(n));
    }
    // The integer test comes first, so 5 becomes an integer value and only numbers such as 5.0 or
    // 0.5 become floats.
    if (json.is_number()) return NetValue(json.template get<float>());
    if (json.is_string()) return NetValue(json.template get<std::string>());
    if (json.is_object() && json.contains("type") && json["type"].is_string()) {
        // The text round trip gives a plain nlohmann::json whichever JSON type came in, and a copy
        // that can be changed, as the received one is const.
        nlohmann::json components = nlohmann::json::parse(json.dump(), nullptr, false);
        const std::string type = components["type"].template get<std::string>();
        // The type name is passed separately, so only the components stay: {"type":"T","x":1} is
        // converted as {"x":1} with "T".
        components.erase("type");
        Result<NetValue> converted = DataTypes::ConvertValue(components, type);
        if (converted) return std::move(converted).Value();
    }
    return std::nullopt;
}

bool Agrees(const StateAppliers::Inspector& inspector, const InspectorChange& change) {
    // With no hook installed, the change goes ahead.
    return !inspector || inspector(change);
}

void SetSpline(Splines::SplineFollower& follower, Ref<Splines::Spline> spline) {
    // Works through the follower's runtime type. FindMember also reports which type declares the
    // member, and the pointer is cast to that owner before the setter runs. If the type, the
    // member or its Network permission is missing, nothing is written.
    const TypeInfo* info = TypeRegistry::Global().TypeOf(follower);
    const TypeInfo* owner = nullptr;
    const MemberInfo* member = info ? info->FindMember("Spline", &owner) : nullptr;
    if (!member || !HasAllow(member->AllowFlags(), Allow::Network)) return;
    (void)member->Set<Ref<Splines::Spline>>(info->CastTo(info->FromComponent(follower), *owner), spline);
}

// Applies one member after the hook agrees; a value that does not convert is skipped.
template <class J>
void ApplyMember(MemberAccess& access, const Ref<GameObject>& object, Component& component,
                 const std::string& key, const J& json, const StateAppliers::Inspector& inspector) {
    const std::optional<NetValue> value = ValueOf(json);
    if (!value) {
        Log::Error(Tag, "\"{0}\" of {1} is not a value of its member; skipped", key, object->name());
        return;
    }
    // The hook gets a pointer to a local value, so it must not keep it beyond the call.
    if (!Agrees(inspector, InspectorChange{object, Ref<Component>(&component), key, &*value, {}})) return;
    (void)access.ChangeProperty(component, key, *value);
}

template <class J>
void RigidbodyMultiSet(MemberAccess& access, const Ref<GameObject>& object, const J& members,
                       const StateAppliers::Inspector& inspector) {
    if (!object || !members.is_object()) return;
    const Ref<Physics::Rigidbody> body = object->GetComponent<Physics::Rigidbody>();
    if (!body) return;
    const auto flag = [&](const char* key) {
        // A missing or non-boolean member reads as false.
        const auto found = members.find(key);
        return found != members.end() && found->is_boolean() && found->template get<bool>();
    };
    // Both flags are read before the loop so that the result does not depend on the order of the
    // keys. A message with automaticCenterOfMass true and a centerOfMass applies the flag and
    // leaves the centre out.
    const bool automaticCom = flag("automaticCenterOfMass");
    const bool automaticInertia = flag("automaticInertiaTensor");
    for (auto it = members.begin(); it != members.end(); ++it) {
        const std::string& key = it.key();
        if (!OneOf(RigidbodyKeys, key) && !OneOf(LayerKeys, key)) continue;  // velocities among them
        if (automaticCom && key == "centerOfMass") continue;
        if (automaticInertia && (key == "inertiaTensor" || key == "inertiaTensorRotation")) continue;
        if (!body) return;  // a hook may destroy what it guards
        ApplyMember(access, object, *body, key, it.value(), inspector);
    }
}

template <class J>
void FollowerMultiSet(MemberAccess& access, const Ref<GameObject>& object, const J& members,
                      const StateAppliers::Inspector& inspector) {
    if (!object || !members.is_object()) return;
    const Ref<Splines::SplineFollower> follower = object->GetComponent<Splines::SplineFollower>();
    if (!follower) return;
    // The spline is handled before the other members. A name that finds no object reaches the hook
    // as a null value with an empty target, and if the hook agrees, that empty spline is what gets
    // set.
    if (const auto spline = members.find("Spline"); spline != members.end() && spline->is_string()) {
        const NetValue value(spline->template get<std::string>());
        const Ref<GameObject> found = ScenePath::FindByPathOrName(std::get<std::string>(value));
        const Ref<Splines::Spline> target =
            found ? found->GetComponent<Splines::Spline>() : Ref<Splines::Spline>();
        if (Agrees(inspector,
                   InspectorChange{object, follower, "Spline", found ? &value : nullptr, target}) &&
            follower) {
            SetSpline(*follower, target);
        }
    }
    // The mode comes from the message, not from the follower. With "Relative" only
    // RelativePosition is applied, with "WorldUnits" only AbsolutePosition, and without a textual
    // PositionMode neither.
    std::string mode;
    if (const auto m = members.find("PositionMode"); m != members.end() && m->is_string())
        mode = m->template get<std::string>();
    for (auto it = members.begin(); it != members.end(); ++it) {
        const std::string& key = it.key();
        if (!OneOf(FollowerEnumKeys, key) && !OneOf(FollowerOtherKeys, key)) continue;
        if (key == "RelativePosition" && mode != "Relative") continue;
        if (key == "AbsolutePosition" && mode != "WorldUnits") continue;
        if (!follower) return;
        ApplyMember(access, object, *follower, key, it.value(), inspector);
    }
}

}  // namespace

void StateAppliers::GameObjectNetworkData_Rigidbody_MultiSetData(MemberAccess& access, Ref<GameObject> object,
                                                                 const nlohmann::json& members,
                                                                 const Inspector& inspector) {
    RigidbodyMultiSet(access, object, members, inspector);
}
// nlohmann::json visits members sorted by key and ordered_json in insertion order, so the two
// overloads can write the same members in a different sequence.
void StateAppliers::GameObjectNetworkData_Rigidbody_MultiSetData(MemberAccess& access, Ref<GameObject> object,
                                                                 const nlohmann::ordered_json& members,
                                                                 const Inspector& inspector) {
    RigidbodyMultiSet(access, object, members, inspector);
}
void StateAppliers::GameObjectNetworkData_SplineController_MultiSetData(MemberAccess& access,
                                                                        Ref<GameObject> object,
                                                                        const nlohmann::json& members,
                                                                        const Inspector& inspector) {
    FollowerMultiSet(access, object, members, inspector);
}
void StateAppliers::GameObjectNetworkData_SplineController_MultiSetData(MemberAccess& access,
                                                                        Ref<GameObject> object,
                                                                        const nlohmann::ordered_json& members,
                                                                        const Inspector& inspector) {
    FollowerMultiSet(access, object, members, inspector);
}

// Handles enum settings, then the two positions, AllowDirectionChange and Spline; another key,
// such as Speed, ends in the failure at the bottom although the multi-set accepts it.
Result<void> StateAppliers::GameObjectNetworkData_SplineController_SingleSetData(MemberAccess& access,
                                                                                 Ref<GameObject> object,
                                                                                 std::string_view key,
                                                                                 const NetValue& value) {
    const Ref<Splines::SplineFollower> follower =
        object ? object->GetComponent<Splines::SplineFollower>() : Ref<Splines::SplineFollower>();
    if (!follower) return Result<void>::Failure("the object has no spline follower");
    const std::string member(key);
    if (OneOf(FollowerEnumKeys, key)) {
        // A member name, or the number of a declared member.
        NetValue named = value;
        // A number is accepted only if the enum declares it, and is then replaced by its name. A
        // type, member or enum that cannot be looked up gives the same failure, while text goes on
        // unchanged.
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            const TypeInfo* info = TypeRegistry::Global().TypeOf(*follower);
            const MemberInfo* m = info ? info->FindMember(member) : nullptr;
            const EnumInfo* e = m ? TypeRegistry::Global().FindEnum(m->Type()) : nullptr;
            const EnumInfo::Member* declared = e ? e->Find(*number) : nullptr;
            if (!declared)
                return Result<void>::Failure("Invalid value '" + std::to_string(*number) + "' for " + member);
            named = NetValue(declared->name);
        }
        return access.ChangeProperty(*follower, member, named);
    }
    // Here the follower's current mode decides, unlike in the multi-set, where the message names
    // it.
    const Splines::PositionMode mode = follower->positionMode();
    if (key == "RelativePosition" || key == "AbsolutePosition") {
        // Compares two yes-or-no answers: RelativePosition needs the Relative mode, and
        // AbsolutePosition passes in a mode other than Relative.
        const bool matches = (key == "RelativePosition") == (mode == Splines::PositionMode::Relative);
        if (!matches)
            return Result<void>::Failure(member + " does not apply in the follower's position mode");
        return access.ChangeProperty(*follower, member, value);
    }
    if (key == "AllowDirectionChange") return access.ChangeProperty(*follower, member, value);
    if (key == "Spline") {
        // A value without text and a name that finds nothing both lead to an empty spline being
        // set.
        const auto text = MemberValue::TextOf(value);
        const Ref<GameObject> found = text ? ScenePath::FindByPathOrName(*text) : Ref<GameObject>();
        SetSpline(*follower, found ? found->GetComponent<Splines::Spline>() : Ref<Splines::Spline>());
        return Result<void>::Success();
    }
    return Result<void>::Failure(member + " is not a follower setting this command sets");
}

}  // namespace Orvex::MP
