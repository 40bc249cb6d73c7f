#pragma once
#include "engine/assets/AssetReference.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Ref.h"
#include "multiplayer/sync/LocalAssetReferenceGameObjectInfo.h"
#include "multiplayer/sync/LocalGameObjectInfo.h"
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GameObject;

namespace Orvex::MP {

class NetworkObject;

// An object's shared data in its table's order: key and value.
using ObjectData = std::vector<std::pair<std::string, NetValue>>;

// What the description reads besides the object: the spawnable templates (for the source keys),
// this device's floating-origin offset and the object's shared data.
struct DescriptionContext {
    std::vector<std::pair<Ref<GameObject>, LocalGameObjectInfo>> localTemplates;
    std::vector<std::pair<std::shared_ptr<AssetReference>, LocalAssetReferenceGameObjectInfo>> localAssets;
    Vector3 floatingOriginClient;
    ObjectData data;
};

// The change-detection values a new-object description records as already sent, by instance id.
struct SentHashes {
    std::map<std::int32_t, std::int32_t> position;
    std::map<std::int32_t, std::int32_t> rotation;
    std::map<std::int32_t, std::int32_t> scale;
    std::map<std::int32_t, std::int32_t> active;
    std::map<std::int32_t, std::int64_t> rigidbody;
    std::map<std::int32_t, std::map<std::string, std::int64_t>> rigidbodyMembers;
    std::map<std::int32_t, std::int64_t> splineController;
    std::map<std::int32_t, std::map<std::string, std::int64_t>> splineControllerMembers;
};

// The JSON that announces a networked object to the session server ("GameObject-New") and keeps
// it current ("GameObject-Change").
//
// - Keys stand in a fixed order: the object's identity and synchronisation settings (always), then its state
//   (new form only). A key written early as a placeholder keeps its place when overwritten.
// - Floats are the shortest text that reads back as the same single; enumerations travel as their
//   member names; vectors as {"x", "y", "z"}.
// - Rotations are Euler degrees each brought into 0..360 with small tolerances at both ends.
class ObjectDescription {
public:
    // The description of `object`; with `newGo` also its state, and the sent values are recorded
    // in `hashes` when given.
    static OrderedJson Build(const NetworkObject& object, bool newGo, const DescriptionContext& context,
                             SentHashes* hashes = nullptr);
    // The registration pass's additions to a "GameObject-New" value: hierarchy activity and the raw
    // world position.
    static void AddRegistrationKeys(OrderedJson& description, const GameObject& object);
    // The keys of `current`'s always-present part whose values differ from `previous`, in order.
    static OrderedJson Change(const OrderedJson& previous, const OrderedJson& current);
    // The rename change: {"name"}.
    static OrderedJson RenameChange(const NetworkObject& object);
    // The re-parent change: parent, hierarchy, sibling index, hierarchy activity and the transform.
    static OrderedJson ReparentChange(const NetworkObject& object, const DescriptionContext& context);

    // The position in the session's shared frame (`shared`) or untranslated.
    static Vector3 Position(const NetworkObject& object, bool shared, Vector3 floatingOriginClient);
    // The rotation that travels: world when the synchronisation settings say so, else local.
    static Quaternion Rotation(const NetworkObject& object);
    // Euler degrees of `q` (radians × 57.29578), each made positive.
    static Vector3 PositiveEulerDegrees(Quaternion q);
    // The short run-time type name of a shared-data value ("Int32", "Single", "Vector3"...).
    static std::string_view ShortTypeName(const NetValue& value);
    // The JSON form of a shared-data value.
    static OrderedJson DataValue(const NetValue& value);
    // The session's shared data as {"data": {key: value}} (keys in their table's order).
    static OrderedJson ManagerData(const std::map<std::string, NetValue>& managerData);
    // The keys of the always-present part, in order.
    static const std::vector<std::string>& AlwaysKeys();
};

// The new-object description (the registration pass's entry point).
inline OrderedJson BuildObjectDescription(const NetworkObject& object, const DescriptionContext& context,
                                          SentHashes* hashes = nullptr) {
    return ObjectDescription::Build(object, true, context, hashes);
}
// The change comparison's description: the always-present part alone.
inline OrderedJson BuildObjectChangeDescription(const NetworkObject& object,
                                                const DescriptionContext& context) {
    return ObjectDescription::Build(object, false, context, nullptr);
}

}  // namespace Orvex::MP
