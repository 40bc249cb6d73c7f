#pragma once
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Orvex::MP {

class NetworkPackageReader;

// What the transport asks of the services client and session model. The services layer implements
// it and attaches itself to the component; while none is attached these calls do nothing, so there
// are no players and no server status. Each member names the thread it is called on.
class MultiPlayerServices {
public:
    virtual ~MultiPlayerServices() = default;

    // Main thread.
    virtual void StatusCheck() = 0;
    virtual void LatencyCheck() = 0;
    // Completes with whether the certificate of the address passed the standard validation.
    virtual void CheckSSL(const std::string& url, std::function<void(bool valid)> done) = 0;
    virtual void LocationRoutine() = 0;
    virtual void ResumableSessionCheck() = 0;
    // Records the server status as failed with this text for both notices and raises both.
    virtual void StatusFailure(const std::string& text) { (void)text; }

    // The thread processing a received run; each posts its own changes to the main thread.
    virtual void UpdatePlayerInfo(std::int32_t playerServerId, const nlohmann::json& player,
                                  bool firstConnection) = 0;
    virtual void UpdateTriggerCollider(const nlohmann::json& volumes) = 0;
    virtual void UpdateStopSyncColliders(const nlohmann::json& volumes) = 0;
    virtual void UpdateTeams(const nlohmann::json& teams) = 0;
    virtual void UpdateChannels(const nlohmann::json& channels) = 0;

    // Any thread: the values converted to the types named under the same keys, into the target.
    virtual void ParseInitialData(const nlohmann::json& values, const nlohmann::json& typeNames,
                                  std::map<std::string, NetValue>& target) = 0;
    // The processing thread: the codec's current received value, nothing for an unknown type name.
    virtual std::optional<NetValue> ParseDataChange(const NetworkPackageReader& codec) = 0;
    virtual void ParseDataChange(const NetworkPackageReader& codec, const std::string& key,
                                 std::map<std::string, NetValue>& target) = 0;
};

}  // namespace Orvex::MP
