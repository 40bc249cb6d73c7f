#pragma once
#include "engine/core/DateTime.h"
#include "engine/scene/Ref.h"
#include "multiplayer/transport/LeaveReason.h"
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GameObject;

namespace Orvex::MP {

class NetworkObject;
struct Channel;
struct Team;

class MultiPlayer;

// One player of the session, this device's own included; the player list keys it by server id.
struct PlayerInfo {
    std::int32_t playerServerId = 0;
    std::string playerId;
    std::string platform;
    std::string source;
    std::string version;
    std::string deviceType;
    std::string deviceInfo;
    std::string name;
    std::string avatar;
    std::string location;
    std::string language;
    std::string rosette;
    float latency = 0.0f;  // average latency
    Ref<NetworkObject> mainNetworkObject;
    Ref<NetworkObject> secondaryNetworkObject;
    bool me = false;  // set once, when the record is created
    bool friend_ = false;
    bool requestFriendMe = false;
    bool requestFriendTo = false;
    bool ban = false;
    bool manager = false;
    bool sessionOwner = false;
    DateTime joinTime;  // local time
    bool active = false;
    std::string status = "Unknown";
    DateTime leaveTime;  // local time
    LeaveReason leaveReason = LeaveReason::Null;
    std::map<std::string, std::string> social;
    std::shared_ptr<Team> team;
    std::vector<std::shared_ptr<Channel>> channels;
    std::vector<Ref<GameObject>> ownedGameObjects;
    std::map<std::string, NetValue> playerDataCache;  // changes of the run being processed
    std::map<std::string, bool> playerDataCacheNew;
    std::vector<std::pair<std::string, NetValue>> playerData;  // shared player data in insertion order
    Ref<MultiPlayer> multiPlayerReference;                     // the owning component
};

}  // namespace Orvex::MP
