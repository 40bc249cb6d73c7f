/*
 * Test doubles that let shared-data code run without a server or a scene. The services double
 * hands decoded values straight through, while the two role doubles, one for player data and one
 * for object data, write what they are told to do as lines of text. Both append to a vector that
 * the test owns and passes in, so with one vector the lines stand in the order the calls came.
 * Lookups answer from containers the test fills and leave no line.
 */
#pragma once
#include "multiplayer/transport/DataChangeType.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/SharedObjectDataRole.h"
#include "multiplayer/transport/SharedPlayerDataRole.h"

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace SessionTesting {

using namespace Orvex::MP;

// "Insert", "Update", "Delete".
inline const char* ChangeName(DataChangeType type) {
    // Whatever is neither Insert nor Update reads as "Delete", so a value added to the enum would
    // read that way too.
    return type == DataChangeType::Insert ? "Insert" : type == DataChangeType::Update ? "Update" : "Delete";
}
// A value as test lines show it: numbers, texts, "null".
inline std::string ValueText(const NetValue& value) {
    // get_if gives null when another type is held, so the checks fall through in turn. The number
    // 7 and the text "7" both come out as 7: a line does not tell them apart.
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (std::holds_alternative<std::monostate>(value)) return "null";
    return std::string(VariableDetectType(value));
}

// The services layer as far as shared data needs it: values taken as the codec decoded them.
class FakeServices final : public MultiPlayerServices {
public:
    void StatusCheck() override {}
    void LatencyCheck() override {}
    void CheckSSL(const std::string&, std::function<void(bool)> done) override {
        // Answers inside the call and with a failed check. The guard is there because calling an
        // empty std::function throws.
        if (done) done(false);
    }
    void LocationRoutine() override {}
    void ResumableSessionCheck() override {}
    void UpdatePlayerInfo(std::int32_t, const nlohmann::json&, bool) override {}
    void UpdateTriggerCollider(const nlohmann::json&) override {}
    void UpdateStopSyncColliders(const nlohmann::json&) override {}
    void UpdateTeams(const nlohmann::json&) override {}
    void UpdateChannels(const nlohmann::json&) override {}
    void ParseInitialData(const nlohmann::json&, const nlohmann::json&,
                          std::map<std::string, NetValue>&) override {}
    std::optional<NetValue> ParseDataChange(const NetworkPackageReader& codec) override {
        // A null value counts as no change, and the overload below then leaves its target map as
        // it was.
        if (std::holds_alternative<std::monostate>(codec.Receive_Data)) return std::nullopt;
        return codec.Receive_Data;
    }
    void ParseDataChange(const NetworkPackageReader& codec, const std::string& key,
                         std::map<std::string, NetValue>& target) override {
        // An entry already under the key survives a null; with a value, operator[] adds the key or
        // overwrites it.
        if (auto value = ParseDataChange(codec)) target[key] = *value;
    }
};

// Players by server id, each store a list of lines; every call recorded in one shared log.
class FakePlayers final : public SharedPlayerDataRole {
public:
    // Keeps a reference, so the log must outlive this object.
    explicit FakePlayers(std::vector<std::string>& log) : log(log) {}
    std::set<std::int32_t> listed;  // guarded by `lock` (the processing thread reads it)
    // Covers `listed` only; lines are appended to the log without it.
    std::mutex lock;

    bool PlayerListed(std::int32_t id) override {
        std::lock_guard guard(lock);
        return listed.contains(id);
    }
    void DeliverPlayerData(MultiPlayer&, std::int32_t id, const SharedDataCache& batch) override {
        // One line for each value, none for an empty batch. A key "score" with 5 for player 3
        // gives "player 3 score=5 Insert" if the batch counts it as new, otherwise the same line
        // with "Update". "Delete" cannot appear here, since removals come through
        // RemovePlayerData.
        for (const auto& [key, value] : batch.values) {
            log.push_back("player " + std::to_string(id) + " " + key + "=" + ValueText(value) + " " +
                          ChangeName(batch.IsNew(key) ? DataChangeType::Insert : DataChangeType::Update));
        }
    }
    void RemovePlayerData(MultiPlayer&, std::int32_t id, const std::string& key) override {
        log.push_back("player " + std::to_string(id) + " remove " + key);
    }
    void ClearPlayerData(MultiPlayer&, std::int32_t id) override {
        log.push_back("player " + std::to_string(id) + " clear");
    }

private:
    std::vector<std::string>& log;
};

// Objects: server id to instance id (read under the session lock), every main-thread call recorded.
class FakeObjects final : public SharedObjectDataRole {
public:
    explicit FakeObjects(std::vector<std::string>& log) : log(log) {}
    std::map<std::int32_t, std::int32_t> instanceOfServerId;

    std::optional<std::int32_t> InstanceIdOfServerId(std::int32_t serverId) override {
        // find and not operator[], which would add the missing id with instance 0 and make it look
        // known on the next call.
        const auto found = instanceOfServerId.find(serverId);
        if (found == instanceOfServerId.end()) return std::nullopt;
        return found->second;
    }
    void MarkNew(MultiPlayer&, std::int32_t id, const std::string& name) override {
        log.push_back("object " + std::to_string(id) + " new " + name);
    }
    void CacheChange(MultiPlayer&, std::int32_t id, const std::string& name, const NetValue& value) override {
        log.push_back("object " + std::to_string(id) + " cache " + name + "=" + ValueText(value));
    }
    // One line for the whole delivery, without values; those stand in the "cache" lines, so the
    // log shows which of them came before it.
    void DeliverChanges(MultiPlayer&) override { log.push_back("object deliver"); }
    void Remove(MultiPlayer&, std::int32_t serverId, const std::string& key) override {
        // The word "server" marks the number as a server id, written as received and not mapped
        // through instanceOfServerId.
        log.push_back("object server " + std::to_string(serverId) + " remove " + key);
    }
    void Clear(MultiPlayer&, std::int32_t id) override {
        log.push_back("object " + std::to_string(id) + " clear");
    }

private:
    std::vector<std::string>& log;
};

}  // namespace SessionTesting
