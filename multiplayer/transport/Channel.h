#pragma once
#include <memory>
#include <string>
#include <vector>

namespace Orvex::MP {

struct PlayerInfo;

// A named group of players.
struct Channel {
    std::string name;
    bool addedByServer = false;
    std::vector<std::weak_ptr<PlayerInfo>> playerList;
};

}  // namespace Orvex::MP
