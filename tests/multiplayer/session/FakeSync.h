/*
 * Replaces object synchronisation in session tests, so that what the session asks of the scene can
 * be read back as text. Lookups answer from two maps the test fills, and remote changes become
 * lines in `calls`, in the order they came, without touching the objects. Periodic work goes into
 * counters instead, so timers that fire at their own pace do not disturb the expected lines.
 */
#pragma once
#include "engine/scene/GameObject.h"
#include "multiplayer/transport/MultiPlayerSync.h"

#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace SessionTesting {

using namespace Orvex::MP;

// Object synchronisation stand-in: a registry of ids to live objects and a record of every call.
class FakeSync final : public MultiPlayerSync {
public:
    std::map<std::int32_t, Ref<GameObject>> objects;  // registered ids
    std::vector<std::string> calls;
    std::map<std::int32_t, std::int32_t> instanceOfServerId;  // server object id to registered id
    // The timers' and the frame step's work, counted apart from `calls`.
    int statsSent = 0;
    // A test may set these back to 0 at any point to count over a chosen stretch of time.
    int syncUpdates = 0;
    int sceneScans = 0;

    void ReapplySettings() override {}
    void SendServerStats(bool, std::int32_t, const std::vector<std::int32_t>*) override { ++statsSent; }
    void SyncUpdate() override { ++syncUpdates; }
    void SyncScene(Ref<GameObject>) override { ++sceneScans; }
    void CheckGameParameters() override { calls.push_back("CheckGameParameters"); }
    void RemoveInstanceId(std::int32_t) override {}
    Ref<GameObject> GetObjectById(std::int32_t id) override {
        const auto found = objects.find(id);
        // An unknown id gives an empty Ref, and find keeps the lookup from adding it to the
        // registry.
        return found == objects.end() ? Ref<GameObject>() : found->second;
    }
    std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t serverId) override {
        const auto found = instanceOfServerId.find(serverId);
        // The explicit optional gives both branches one type; nullopt and a plain int have none in
        // common.
        return found == instanceOfServerId.end() ? std::nullopt : std::optional<std::int32_t>(found->second);
    }
    // Answers "none" even for pairs entered in instanceOfServerId; that map is read in one
    // direction only.
    std::optional<std::int32_t> ServerIdOfInstanceId(std::int32_t) override { return std::nullopt; }
    // Any live object stands in for the synchronisation component: it shares the object's slot.
    Ref<NetworkObject> NetworkObjectOf(std::int32_t id) override {
        const Ref<GameObject> object = GetObjectById(id);
        // No NetworkObject is made, so the handle can be passed on and tested, but members must
        // not be read through it.
        return Ref<NetworkObject>::FromSlot(object.SlotIndex(), object.SlotGeneration());
    }
    void CreateObject(std::int32_t id, const nlohmann::json& description) override {
        // dump() without an indent writes compact JSON, and nlohmann::json sorts object keys:
        // {"b":1,"a":2} is recorded as {"a":2,"b":1}. Expected lines need that order.
        calls.push_back("CreateObject " + std::to_string(id) + " " + description.dump());
    }
    void ApplyRemoteSpecChange(std::int32_t id, const std::string& property, const NetValue&) override {
        // The new value is left out of the line, so a test sees which property changed but not to
        // what.
        calls.push_back("SpecChange " + std::to_string(id) + " " + property);
    }
    void ApplyRemoteActive(std::int32_t id, bool active) override {
        calls.push_back("Active " + std::to_string(id) + " " + (active ? "true" : "false"));
    }
    void ApplyRemoteLatency(Channel channel, std::int32_t id, std::int32_t ms) override {
        calls.push_back("Latency " + std::to_string(static_cast<int>(channel)) + " " + std::to_string(id) +
                        " " + std::to_string(ms));
    }
    void ApplyRemoteTransform(Channel channel, Axes axes, std::int32_t id, Vector3 v,
                              bool immediate) override {
        std::ostringstream line;
        // Channel and axes appear as their enum numbers. A stream drops trailing zeros, so the
        // vector (1, 2.5, 0) reads "(1,2.5,0)", where std::to_string would give 1.000000.
        line << "Transform " << static_cast<int>(channel) << " " << static_cast<int>(axes) << " " << id
             << " (" << v.x << "," << v.y << "," << v.z << ")" << (immediate ? " immediate" : "");
        calls.push_back(line.str());
    }
    void ConfirmRemoteDestroy(std::int32_t serverId, std::int32_t instanceId) override {
        // Server id first here, instance id first in the "Registered" line below.
        calls.push_back("Destroy " + std::to_string(serverId) + " " + std::to_string(instanceId));
    }
    void ConfirmObjectRegistration(std::int32_t instanceId, std::int32_t serverId) override {
        calls.push_back("Registered " + std::to_string(instanceId) + " " + std::to_string(serverId));
    }
    void GameObjectNetworkData_Rigidbody_MultiSetData(Ref<NetworkObject>, const nlohmann::json& m) override {
        calls.push_back("Rigidbody " + m.dump());
    }
    void GameObjectNetworkData_SplineController_MultiSetData(Ref<NetworkObject>,
                                                             const nlohmann::json& m) override {
        calls.push_back("Spline " + m.dump());
    }
    void ChangeProperty(Ref<Component>, const std::string&, const NetValue&) override {}
    void SafeDestroy(Ref<GameObject> object) override {
        // Only recorded: the object stays alive and the test can still inspect it. An empty Ref is
        // written as "?".
        calls.push_back("SafeDestroy " + (object ? object->name() : std::string("?")));
    }
    std::optional<NetValue> ConvertDataType(const std::string& json, const std::string&) override {
        // The JSON text comes back unparsed as a string value, whatever the second argument asks
        // for, so this conversion does not fail.
        return NetValue(json);
    }
    // No rounding, so a test can expect the very number it put in.
    float FloatPrecisionLimit(float value, std::int32_t) override { return value; }
};

}  // namespace SessionTesting
