#pragma once
#include "engine/scene/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObject;

namespace Orvex::MP {

struct PlayerInfo;

// A group of players with its spawn points.
struct Team {
    std::string name;
    bool spawnRandom = false;    // a random spawn point instead of the next in turn
    bool addedByServer = false;  // built from server data under a name that did not exist before
    std::vector<Ref<GameObject>> spawnPoints;
    std::int32_t currentSpawnIndex = 0;
    std::vector<std::weak_ptr<PlayerInfo>> playerList;
};

}  // namespace Orvex::MP
