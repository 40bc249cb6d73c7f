#pragma once
#include "engine/scene/Action.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/DataChangeType.h"
#include "multiplayer/transport/LeaveReason.h"
#include "multiplayer/transport/NetValue.h"
#include "multiplayer/transport/PlayerInfo.h"
#include "multiplayer/transport/StopSyncCollider.h"
#include "multiplayer/transport/Team.h"
#include "multiplayer/transport/TriggerCollider.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::MP {

// The player and collection events of the session, raised on the main thread after the session lock is
// released. The by-name tables are looked up in the order their names were added.
struct PlayerEvents {
    using Player = std::shared_ptr<PlayerInfo>;

    Action<Player> OnPlayerJoin;
    Action<Player, LeaveReason, bool> OnPlayerLeave;  // (record, reason, deleted)
    std::vector<std::pair<std::string, Action<Player, nlohmann::json>>> OnPlayerInfoUpdateByName;
    Action<Player, std::string, nlohmann::json> OnPlayerInfoUpdateAll;
    std::vector<std::pair<std::string, Action<Player, NetValue, DataChangeType>>> onPlayerDataByName;
    Action<Player, std::string, NetValue, DataChangeType> onPlayerDataAll;

    // Collection changes: (previous list, current list).
    using Teams = std::vector<std::shared_ptr<Team>>;
    using Channels = std::vector<std::shared_ptr<Channel>>;
    Action<Teams, Teams> OnTeamsChange;
    Action<Channels, Channels> OnChannelsChange;
    using TriggerColliders = std::vector<std::shared_ptr<TriggerCollider>>;
    using StopSyncColliders = std::vector<std::shared_ptr<StopSyncCollider>>;
    Action<TriggerColliders, TriggerColliders> OnTriggerCollidersChange;
    Action<StopSyncColliders, StopSyncColliders> OnStopSyncCollidersChange;
};

}  // namespace Orvex::MP
