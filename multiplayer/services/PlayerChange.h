#pragma once
#include "engine/core/Result.h"
#include "multiplayer/transport/LeaveReason.h"
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::MP {

// A player object from the session server, checked whole before anything of it is applied: every
// member of the wrong kind and every data value that does not convert fails the whole object, so a
// malformed object changes nothing. Absent members (and null or "" for numbers, flags, times and
// the leave reason) stay absent.
struct PlayerChange {
    using Texts = std::vector<std::pair<std::string, std::optional<std::string>>>;  // member, value

    std::optional<std::int32_t> serverId;
    Texts texts;  // clientId, name, source, ... status, in the order they apply
    std::optional<float> latencyAvg;
    std::vector<std::pair<std::string, bool>> flags;  // sessionOwner, manager, active, friend, ...
    std::optional<std::int64_t> joinTime;
    std::optional<std::int64_t> leaveTime;
    std::optional<LeaveReason> leaveReason;  // a known name only
    std::optional<std::string> team;
    std::optional<std::vector<std::string>> channels;
    std::optional<std::vector<std::pair<std::string, std::string>>> social;
    std::optional<std::vector<std::pair<std::string, NetValue>>> data;  // converted, in order
    nlohmann::json source;  // the object as received, for the update events

    static Result<PlayerChange> Read(const nlohmann::json& player);
};

}  // namespace Orvex::MP
