/*
 * Introduces this client to the server over TCP or UDP. Handshake sends the codec's restructure
 * snapshot, then an "Empty" command, then a "New-Connection" command whose value is the encrypted
 * JSON text of ConnectionData. ConnectionData refills one JSON member from the player, scene,
 * camera, teams, channels and volumes, using small helpers that turn engine objects and shared
 * values into JSON. The two commands go through QuickSendNow and the codec of the chosen
 * transport, while the snapshot is handed to the transport directly.
 */
#include "engine/device/Application.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "multiplayer/transport/HandshakeCipher.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSession.h"
#include "multiplayer/transport/NetValueJson.h"

#include <unistd.h>

namespace Orvex::MP {

namespace {
using Json = nlohmann::ordered_json;

Json VectorJson(Vector3 v) {
    Json out = Json::object();
    out["x"] = v.x;
    out["y"] = v.y;
    out["z"] = v.z;
    return out;
}

// The names of the object's ancestors from the root down to its parent, joined by "/".
std::string ParentPath(const Ref<Transform>& transform) {
    // The walk starts at the parent and climbs, so the names come in nearest first and are joined
    // in reverse. For Gate under Town under World the list is Town, World and the result
    // "World/Town"; a root object gives an empty path.
    std::vector<std::string> names;
    for (Ref<Transform> t = transform->parent(); t; t = t->parent()) names.push_back(t->gameObject()->name());
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += "/";
        path += *it;
    }
    return path;
}

Json PlacementRecord(const Ref<GameObject>& object) {
    Json record = Json::object();
    // An unset object gives an empty JSON object rather than null, and callers store that as it
    // is.
    if (!object) return record;
    const Ref<Transform> t = object->transform();
    record["parent"] = ParentPath(t);
    record["name"] = object->name();
    record["localPosition"] = VectorJson(t->localPosition());
    record["localRotation"] = VectorJson(t->localEulerAngles());
    record["localScale"] = VectorJson(t->localScale());
    record["position"] = VectorJson(t->position());
    record["rotation"] = VectorJson(t->eulerAngles());
    if (const Ref<Physics::BoxCollider> box = object->GetComponent<Physics::BoxCollider>()) {
        // A braced list of pairs whose first items are strings becomes a JSON object. The key is
        // absent when the object has no such collider.
        record["boxCollider"] =
            Json{{"center", VectorJson(box->center())}, {"size", VectorJson(box->size())}};
    }
    if (const Ref<Physics::SphereCollider> sphere = object->GetComponent<Physics::SphereCollider>()) {
        record["sphereCollider"] =
            Json{{"center", VectorJson(sphere->center())}, {"radius", sphere->radius()}};
    }
    return record;
}

// A shared value in its JSON form; null for one without (a value that does not parse, NaN).
Json JsonOf(const NetValue& value) {
    // With exceptions off, a failed parse returns a discarded value. It is swapped for null
    // because dump would write a discarded value as text that is not JSON.
    Json parsed = Json::parse(NetValueJson::ToJsonText(value), nullptr, false);
    return parsed.is_discarded() ? Json(nullptr) : parsed;
}

// The short name of a value's type: "Boolean", "Int32", "Vector3[]" ...
std::string ShortTypeName(const NetValue& value) {
    switch (TypeOf(value)) {
        case ValueType::Bool:
            return "Boolean";
        case ValueType::BoolArray:
            return "Boolean[]";
        case ValueType::Int:
            return "Int32";
        case ValueType::IntArray:
            return "Int32[]";
        case ValueType::Float:
            return "Single";
        case ValueType::FloatArray:
            return "Single[]";
        case ValueType::String:
            return "String";
        case ValueType::StringArray:
            return "String[]";
        case ValueType::Byte:
            return "Byte";
        case ValueType::ByteArray:
            return "Byte[]";
        case ValueType::Color:
            return "Color";
        case ValueType::ColorArray:
            return "Color[]";
        case ValueType::Vector2:
            return "Vector2";
        case ValueType::Vector2Array:
            return "Vector2[]";
        case ValueType::Vector3:
            return "Vector3";
        case ValueType::Vector3Array:
            return "Vector3[]";
        case ValueType::Vector4:
            return "Vector4";
        case ValueType::Vector4Array:
            return "Vector4[]";
        case ValueType::Quaternion:
            return "Quaternion";
        case ValueType::QuaternionArray:
            return "Quaternion[]";
        default:
            return std::string(VariableDetectType(value));
    }
}

template <class List>
Json Names(const List& list) {
    Json out = Json::array();
    for (const auto& entry : list) {
        if (entry) out.push_back(entry->name);
    }
    return out;
}

template <class List>
Json Volumes(const List& list) {
    Json out = Json::object();
    for (const auto& volume : list) {
        if (!volume) continue;
        Ref<GameObject> object;
        if (volume->collider) object = volume->collider->gameObject();
        // Volumes are keyed by name, so of two with the same name the later one replaces the
        // earlier. A volume without a collider keeps its key with an empty record.
        out[volume->name] = PlacementRecord(object);
    }
    return out;
}
}  // namespace

// Returns a reference to the member it has just refilled, so the next call changes what an earlier
// caller still holds. Because the object is reused, a key must be assigned on every path, or a
// value from an earlier call would remain. It also updates platform and language in the owner's
// playerInfo.
const nlohmann::ordered_json& MultiPlayerSession::ConnectionData() {
    ThisPlayerInfo& me = owner.playerInfo;
    me.platform = std::string(Application::PlatformName());
    me.language = std::string(Application::SystemLanguageName(Application::GetSystemLanguage()));
    Json& data = connectionData;
    data["version"] = MultiPlayer::Version;
    data["gameName"] = owner.gameName;
    data["gameVersion"] = owner.gameVersion;
    data["password"] = sessionPassword;
    data["playerInstallMode"] = "Standalone";
    // A missing id or name goes out as an empty string, so the field keeps its string type.
    data["playerId"] = me.id().value_or("");
    data["playerSource"] = me.source;
    data["playerDeviceType"] = me.deviceType;
    data["playerDeviceInfo"] = me.deviceInfo;
    data["playerName"] = me.name().value_or("");
    data["playerAvatar"] = me.avatar;
    data["playerPlatform"] = me.platform;
    data["playerLocation"] = me.location;
    data["playerLanguage"] = me.language;
    // The floating-origin offset this device has recorded so far.
    data["floatingOrigin"] = VectorJson(owner.FloatingOriginClient);
    data["floatPrecisionLimit"] = owner.floatPrecisionLimit;
    const Scene scene = SceneManager::GetActiveScene();
    data["scene"] = scene.name();
    data["sceneHandle"] = scene.handle();
    data["pid"] = static_cast<std::int64_t>(::getpid());
    if (const Ref<Camera> camera = Camera::main()) {
        data["cameraPosition"] = VectorJson(camera->transform()->position());
        data["cameraForward"] = VectorJson(camera->transform()->forward());
        data["cameraFOV"] = camera->fieldOfView();
    } else {
        // Without a main camera the keys still get defaults; left alone, they would keep the
        // camera values of an earlier call.
        data["cameraPosition"] = VectorJson(Vector3());
        data["cameraForward"] = VectorJson(Vector3());
        data["cameraFOV"] = 0;
    }

    Json playerData = Json::object();
    for (const auto& [id, player] : owner.playerList) {
        // Only the entry marked as this player contributes, and the search ends at the first one.
        // An Int value 5 named score becomes "score": {"Value": 5, "Type": "Int32"}.
        if (!player || !player->me) continue;
        for (const auto& [name, value] : player->playerData) {
            playerData[name] = Json{{"Value", JsonOf(value)}, {"Type", ShortTypeName(value)}};
        }
        break;
    }
    data["playerData"] = std::move(playerData);

    Json teams = Json::object();
    for (const auto& team : owner.teams) {
        if (!team) continue;
        Json spawnPoints = Json::array();
        // Unset points still add an empty record, which keeps each point at its index.
        for (const Ref<GameObject>& point : team->spawnPoints) spawnPoints.push_back(PlacementRecord(point));
        teams[team->name] = Json{{"spawnPoints", std::move(spawnPoints)}};
    }
    data["teams"] = std::move(teams);
    data["currentTeam"] = owner.currentTeam ? Json(owner.currentTeam->name) : Json(nullptr);
    data["channels"] = Names(owner.channels);
    data["currentChannels"] = Names(owner.currentChannels);
    data["triggerColliders"] = Volumes(owner.triggerColliders);
    data["stopSyncColliders"] = Volumes(owner.stopSyncColliders);
    return connectionData;
}

std::optional<std::string> MultiPlayerSession::EncryptString(std::string_view message,
                                                             std::string_view keyString,
                                                             std::string_view ivString) {
    return HandshakeCipher::EncryptString(message, keyString, ivString);
}

std::optional<std::string> MultiPlayerSession::DecryptString(std::string_view message,
                                                             std::string_view keyString,
                                                             std::string_view ivString) {
    return HandshakeCipher::DecryptString(message, keyString, ivString);
}

void MultiPlayerSession::TcpHandshake() {
    Handshake(Transport::Tcp);
}

void MultiPlayerSession::UdpHandshake() {
    Handshake(Transport::Udp);
}

void MultiPlayerSession::Handshake(Transport transport) {
    NetworkPackage& codec = transport == Transport::Tcp ? *owner.tcpNetworkPackage : *owner.udpNetworkPackage;
    const std::vector<std::uint8_t> snapshot = codec.CommandReStructure();
    if (transport == Transport::Tcp) {
        // The snapshot goes straight to the send: no command is added to it and packetTap does not
        // see it.
        TcpSendServer(snapshot);
    } else {
        UdpSendServer(snapshot);
    }
    QuickSendNow(transport, "Empty", 0, std::int32_t{0});
    // By default dump throws on text that is not valid UTF-8, so the strings gathered by
    // ConnectionData must be valid.
    const std::string payload = ConnectionData().dump(2);
    const std::optional<std::string> encrypted =
        EncryptString(payload, owner.gameEncryptionKey(), owner.gameName + MultiPlayer::Version);
    // If encryption gives no result, "New-Connection" is not sent, though the snapshot and "Empty"
    // have already been handed over.
    if (encrypted) QuickSendNow(transport, "New-Connection", 0, *encrypted);
}

}  // namespace Orvex::MP
