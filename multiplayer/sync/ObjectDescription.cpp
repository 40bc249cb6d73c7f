/*
 * Builds the JSON that describes a networked object, and the smaller documents for later changes
 * to it. Build writes the keys that are always present and, for a new object, adds its transform,
 * physics, spline, active and data state, optionally recording hashes of what it describes. Change
 * compares two descriptions over the names in AlwaysKeys, while RenameChange and ReparentChange
 * read the object directly. The settings part follows the copy ranks of the settings table, so
 * WriteAlways and AlwaysKeys must list the same keys in the same order.
 */
#include "multiplayer/sync/ObjectDescription.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ReflectionScalars.h"
#include "engine/scene/Transform.h"
#include "engine/spline/SplineFollower.h"
#include "multiplayer/sync/HierarchyPath.h"
#include "multiplayer/sync/NetworkObject.h"
#include "multiplayer/sync/NetworkObjectConfig.h"
#include "multiplayer/sync/StateDocuments.h"
#include "multiplayer/sync/SyncHash.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/TriggerCollider.h"

#include <array>
#include <cmath>
#include <type_traits>

namespace Orvex::MP {
namespace {

// Widening a float directly would expose its rounding: 0.1f would be written as
// 0.10000000149011612 instead of 0.1. NaN and infinity fail the first test and take the slower
// path.
double Number(float value) {
    // A whole number below 2^24 is its own shortest text, so it reads back as itself: the text
    // round trip is skipped for it (most settings are 0 or whole seconds).
    if (std::fabs(value) < 16777216.0f && std::trunc(value) == value) return static_cast<double>(value);
    return ReflectionText::FloatAsDouble(value);
}

// Adds a key the description does not hold yet. Its keys are fixed and distinct, so the ordered
// map's search for an existing key (a scan of every key before it) is skipped.
void Append(OrderedJson& out, const char* key, OrderedJson value) {
    // The ordered map derives from a vector of pairs, and the vector's own emplace_back does not
    // look for the key. Appending a key twice would leave two entries under it.
    auto& keys = static_cast<OrderedJson::object_t::Container&>(out.get_ref<OrderedJson::object_t&>());
    keys.emplace_back(key, std::move(value));
}

OrderedJson VectorJson(Vector3 v) {
    OrderedJson out = OrderedJson::object();
    out["x"] = Number(v.x);
    out["y"] = Number(v.y);
    out["z"] = Number(v.z);
    return out;
}

// The JSON of one synchronisation setting by its type.
OrderedJson SettingJson(bool value) {
    return value;
}
OrderedJson SettingJson(std::int32_t value) {
    return value;
}
OrderedJson SettingJson(float value) {
    return Number(value);
}
// A list that was never set travels as null, so that none and "" stay apart.
OrderedJson SettingJson(const SpecText& value) {
    return value ? OrderedJson(*value) : OrderedJson(nullptr);
}
// The axis keys are capitals, unlike the lower-case ones of VectorJson. A missing axis record is
// described with the default flags, not as null.
OrderedJson SettingJson(const SpecAxes& value) {
    const XYZBooleans axes = value ? *value : XYZBooleans{};
    OrderedJson out = OrderedJson::object();
    out["X"] = axes.X;
    out["Y"] = axes.Y;
    out["Z"] = axes.Z;
    return out;
}
// Enumerations travel by member name, so renaming a member changes what is sent.
template <class E>
requires std::is_enum_v<E> OrderedJson SettingJson(E value) {
    return NameOf(value);
}

using SettingWriter = void (*)(OrderedJson& out, const NetworkObjectSpecs& specs);
// Both members stay null in the slot of a setting that is not described; WriteSetting tests the
// writer and AlwaysKeys the name.
struct DescribedSetting {
    const char* name = nullptr;
    SettingWriter write = nullptr;
};

// The described settings by copy rank; rank 0 (onChangeSyncScene) is not described.
constexpr int RankCount = NetworkObjectSpecs::SettingCount;
// Built once, on first use. The rows come in declaration order but land in the slot of their rank:
// createOrDestroy is the fourth row and fills slot 1.
const std::array<DescribedSetting, RankCount>& DescribedByRank() {
    static const std::array<DescribedSetting, RankCount> table = [] {
        std::array<DescribedSetting, RankCount> t{};
#define ORVEX_DESCRIBE(Type, name, init, rank, described)                         \
    if (described)                                                                \
        t[rank] = {#name, [](OrderedJson& out, const NetworkObjectSpecs& specs) { \
                       Append(out, #name, SettingJson(specs.name()));             \
                   }};
        ORVEX_SPEC_SETTINGS(ORVEX_DESCRIBE)
#undef ORVEX_DESCRIBE
        return t;
    }();
    return table;
}

// The rank must lie within 0 to 75, which is not checked here. The value comes through the
// setting's reader, so a connected record's settings are the ones described.
void WriteSetting(OrderedJson& out, const NetworkObjectSpecs& specs, int rank) {
    const DescribedSetting& setting = DescribedByRank()[static_cast<std::size_t>(rank)];
    if (setting.write) setting.write(out, specs);
}

// "sourceType" and "sourcePath": the first matching template or asset entry, else both empty.
std::pair<std::string, std::string> SourceOf(const NetworkObject& object, const DescriptionContext& context) {
    if (object.sourceType == NetworkObjectSourceType::LocalTemplate) {
        if (!object.sourceGameObject) return {};
        const std::string& wanted = object.sourceGameObject->name();
        // Entries are matched by name, not by identity, so a different object with the wanted name
        // also matches; among several, the first in the context's order wins.
        for (const auto& [key, info] : context.localTemplates) {
            if (!key || key->name() != wanted) continue;
            return {NameOf(info.type), info.path};
        }
    } else if (object.sourceType == NetworkObjectSourceType::AddressableAsset) {
        if (!object.sourceAssetReferenceGameObject) return {};
        const std::string& wanted = object.sourceAssetReferenceGameObject->AssetGUID();
        for (const auto& [key, info] : context.localAssets) {
            if (!key || key->AssetGUID() != wanted) continue;
            return {"Addressable", info.path};
        }
    }
    return {};
}

// Every key in its final place at once: the ancestors and the source are worked out before
// their keys are written.
void WriteAlways(OrderedJson& out, const NetworkObject& object, const DescriptionContext& context) {
    const GameObject& go = *object.gameObject();
    const NetworkObjectSpecs& specs = *object.specs;
    const Transform& transform = *go.TransformPtr();
    // Nearest ancestor first: for Hand under Arm under Root, the ids are those of Arm and then
    // Root.
    OrderedJson parents = OrderedJson::array();
    for (Ref<Transform> up = transform.parent(); up; up = up->parent())
        parents.push_back(up->gameObject()->GetInstanceID());
    auto [sourceType, sourcePath] = SourceOf(object, context);
    Append(out, "instanceId", go.GetInstanceID());
    // The path with the object is the one without it, "/" and its name (its name alone at the root).
    std::string parentPath = GetHierarchyPath(go, false);
    std::string path;
    if (transform.parent()) {
        path.reserve(parentPath.size() + 1 + go.name().size());
        path.append(parentPath).append(1, '/');
    }
    path.append(go.name());
    // This moves the parent path away, so the full path has to be complete by now.
    Append(out, "parent", std::move(parentPath));
    Append(out, "hierarchy", std::move(path));
    Append(out, "name", go.name());
    Append(out, "parents", std::move(parents));
    Append(out, "siblingIndex", transform.GetSiblingIndex());
    Append(out, "sourceType", std::move(sourceType));
    Append(out, "sourcePath", std::move(sourcePath));
    const Ref<NetworkObjectConfig> config = object.config();
    Append(out, "config", config ? config->gameObject()->name() : std::string());
    // Written apart from the loop below because objectSelectorStatus sits between ranks 1 and 2.
    // AlwaysKeys repeats this order, so change both together.
    WriteSetting(out, specs, 1);  // createOrDestroy
    Append(out, "objectSelectorStatus", object.objectSelectorStatus);
    for (int rank = 2; rank < RankCount; ++rank) WriteSetting(out, specs, rank);
    // Volumes are listed by name, and empty entries are left out.
    OrderedJson triggers = OrderedJson::array();
    for (const auto& trigger : object.detectTriggerColliderList)
        if (trigger) triggers.push_back(trigger->name);
    Append(out, "triggerColliders", std::move(triggers));
    OrderedJson stops = OrderedJson::array();
    for (const auto& stop : object.detectStopSyncColliderList)
        if (stop) stops.push_back(stop->name);
    Append(out, "stopSyncColliders", std::move(stops));
}

// Any key other than position and rotation is answered with the scale.
OrderedJson TransformKey(const NetworkObject& object, const char* key, const DescriptionContext& context) {
    const std::string_view which = key;
    if (which == "position")
        return VectorJson(ObjectDescription::Position(object, true, context.floatingOriginClient));
    if (which == "rotation")
        return VectorJson(ObjectDescription::PositiveEulerDegrees(ObjectDescription::Rotation(object)));
    return VectorJson(object.gameObject()->transform()->localScale());
}

}  // namespace

// A child that does not use world coordinates gives its local position, to which the floating
// origin never applies. Otherwise the world position is used, with the origin added only when
// shared is true: at x = 10 with an origin of 1000, the shared value is 1010 and the other 10.
Vector3 ObjectDescription::Position(const NetworkObject& object, bool shared, Vector3 floatingOriginClient) {
    const Transform& transform = *object.gameObject()->transform();
    if (!object.specs->useWorldPositionRotation() && transform.parent()) return transform.localPosition();
    return shared ? transform.position() + floatingOriginClient : transform.position();
}

// Needs no parent test as in Position, since without a parent the local rotation is the world
// rotation.
Quaternion ObjectDescription::Rotation(const NetworkObject& object) {
    const Transform& transform = *object.gameObject()->transform();
    return object.specs->useWorldPositionRotation() ? transform.rotation() : transform.localRotation();
}

Vector3 ObjectDescription::PositiveEulerDegrees(Quaternion rotation) {
    // The engine's decomposition in radians, so the wrap below is ours.
    const Vector3 radians = rotation.EulerRadians();
    // Adds or removes one turn to bring an angle into 0 to 360 degrees, with a margin of 0.0001
    // radian (about 0.0057 degrees) at both ends. So -90 becomes 270, but -0.003 stays as it is
    // and 359.997 becomes about -0.003: tiny errors around zero do not jump between 0 and 360.
    const auto positive = [](float angle) {
        float degrees = angle * 57.29578f;
        if (degrees < -0.005729578f) degrees += 360.0f;
        if (degrees > 359.99426f) degrees -= 360.0f;
        return degrees + 0.0f;  // a zero angle travels as 0, never -0
    };
    return {positive(radians.x), positive(radians.y), positive(radians.z)};
}

// Without newGo only the always-present keys are written and the hashes are left untouched, even
// when given. Passing null for the hashes skips recording them. An object whose component has lost
// its game object gives an empty document.
OrderedJson ObjectDescription::Build(const NetworkObject& object, bool newGo,
                                     const DescriptionContext& context, SentHashes* hashes) {
    OrderedJson out = OrderedJson::object();
    if (!object.gameObject()) return out;
    // The always-present keys, then the state's seven and the registration pass's two.
    out.get_ref<OrderedJson::object_t&>().reserve(AlwaysKeys().size() + (newGo ? 9 : 0));
    WriteAlways(out, object, context);
    if (!newGo) return out;

    const GameObject& go = *object.gameObject();
    const NetworkObjectSpecs& specs = *object.specs;
    const std::int32_t id = go.GetInstanceID();
    // Used for the hash only: the document carries Euler angles, while the hash is taken from the
    // quaternion.
    const Quaternion rotation = Rotation(object);
    Append(out, "position", TransformKey(object, "position", context));
    Append(out, "rotation", TransformKey(object, "rotation", context));
    Append(out, "scale", TransformKey(object, "scale", context));
    // The key is written in any case; it holds an empty object when the setting is off or the
    // component is missing.
    OrderedJson rigidbody = OrderedJson::object();
    if (specs.syncRigidbody()) {
        if (const Ref<Physics::Rigidbody> body = go.GetComponent<Physics::Rigidbody>()) {
            rigidbody = StateDocuments::GameObjectNetworkData_Rigidbody(*body);
            if (hashes) {
                hashes->rigidbody[id] = StateDocuments::GameObjectNetworkData_Rigidbody_HashCode(*body);
                // Member hashes kept earlier under this id are dropped, so that none outlives the
                // new whole-body hash.
                hashes->rigidbodyMembers[id].clear();
            }
        }
    }
    Append(out, "rigidbody", std::move(rigidbody));
    OrderedJson splineController = OrderedJson::object();
    // Follows the same pattern as the rigidbody: an empty object unless both the setting and the
    // component are there, and a fresh hash with its member hashes cleared.
    if (specs.syncSplineController()) {
        if (const Ref<Splines::SplineFollower> follower = go.GetComponent<Splines::SplineFollower>()) {
            splineController = StateDocuments::GameObjectNetworkData_SplineController(*follower);
            if (hashes) {
                hashes->splineController[id] =
                    StateDocuments::GameObjectNetworkData_SplineController_HashCode(*follower);
                hashes->splineControllerMembers[id].clear();
            }
        }
    }
    Append(out, "splineController", std::move(splineController));
    Append(out, "active", go.activeSelf());
    OrderedJson data = OrderedJson::object();
    for (const auto& [key, value] : context.data) {
        OrderedJson entry = OrderedJson::object();
        entry["Value"] = DataValue(value);
        entry["Type"] = std::string(ShortTypeName(value));
        // Plain assignment instead of Append, because these keys are not a fixed, distinct set: a
        // repeated key keeps one entry with the later value.
        data[key] = std::move(entry);
    }
    Append(out, "data", std::move(data));
    if (hashes) {
        // Hashed without the floating origin, although the position key above includes it. A later
        // comparison must hash the same form.
        hashes->position[id] = SyncHash::Vector(Position(object, false, context.floatingOriginClient));
        hashes->rotation[id] = SyncHash::Quat(rotation);
        hashes->scale[id] = SyncHash::Vector(go.transform()->localScale());
        hashes->active[id] = SyncHash::Bool(go.activeSelf());
    }
    return out;
}

// Adds the two keys for which Build reserved room. The position is the world one whatever the
// settings say, without the floating origin. Calling it again replaces the values.
void ObjectDescription::AddRegistrationKeys(OrderedJson& description, const GameObject& object) {
    description["statsActiveInHierarchy"] = object.activeInHierarchy();
    description["statsPosition"] = VectorJson(object.transform()->position());
}

// Gives the keys whose value is new or different, each with its whole current value: if one axis
// flag of syncPositionXYZ changes, all three are sent. A key missing from the current description
// is skipped, not reported as removed, and the state keys of a new object, such as position, are
// not compared.
OrderedJson ObjectDescription::Change(const OrderedJson& previous, const OrderedJson& current) {
    OrderedJson out = OrderedJson::object();
    for (const std::string& key : AlwaysKeys()) {
        const auto now = current.find(key);
        if (now == current.end()) continue;
        const auto before = previous.find(key);
        if (before == previous.end() || *before != *now) out[key] = *now;
    }
    return out;
}

// Reads the name directly, with no earlier description to compare; the result is empty when the
// game object is gone.
OrderedJson ObjectDescription::RenameChange(const NetworkObject& object) {
    OrderedJson out = OrderedJson::object();
    if (object.gameObject()) out["name"] = object.gameObject()->name();
    return out;
}

// Sends its keys without comparing them. The transform is included because local values are
// relative to the parent, so they can change even when the object stays where it is in the world.
OrderedJson ObjectDescription::ReparentChange(const NetworkObject& object,
                                              const DescriptionContext& context) {
    OrderedJson out = OrderedJson::object();
    if (!object.gameObject()) return out;
    const GameObject& go = *object.gameObject();
    out["parent"] = GetHierarchyPath(go, false);
    out["hierarchy"] = GetHierarchyPath(go, true);
    out["siblingIndex"] = go.transform()->GetSiblingIndex();
    // Takes the state in the hierarchy, which a new parent can change while the object's own flag,
    // the one Build sends, stays the same.
    out["active"] = go.activeInHierarchy();
    out["position"] = TransformKey(object, "position", context);
    out["rotation"] = TransformKey(object, "rotation", context);
    out["scale"] = TransformKey(object, "scale", context);
    return out;
}

// Change looks only at the names listed here, so a key added to WriteAlways alone would be sent at
// first but never as a change. The list is built once: 9 leading names, rank 1,
// objectSelectorStatus, the 74 ranks from 2 to 75 and the two volume lists make 87.
const std::vector<std::string>& ObjectDescription::AlwaysKeys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k = {"instanceId",   "parent",     "hierarchy",  "name",  "parents",
                                      "siblingIndex", "sourceType", "sourcePath", "config"};
        const auto& table = DescribedByRank();
        k.push_back(table[1].name);
        k.push_back("objectSelectorStatus");
        for (int rank = 2; rank < RankCount; ++rank)
            if (table[static_cast<std::size_t>(rank)].name)
                k.push_back(table[static_cast<std::size_t>(rank)].name);
        k.push_back("triggerColliders");
        k.push_back("stopSyncColliders");
        return k;
    }();
    return keys;
}

}  // namespace Orvex::MP
