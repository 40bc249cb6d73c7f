#pragma once
#include <string>
#include <utility>
#include <vector>

namespace Orvex::MP {

class MultiPlayer;

// The identification block the services requests carry: who is asking, from which build, scene and
// process. Read fresh for every request.
//
// - Full form: game, gameVersion, version, developer, network, scene, sceneHandle, pid, then the
//   seven player keys. Short form: no gameVersion, and version carries the game's version.
// - An endpoint's own keys go before the block, between pid and the player keys, or after them.
// - Values are form-encoded (space as "+"), except the flags listed in Literal, written as they are.
struct ClientIdentification {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    enum class Form { Full, Short };

    std::string game;
    std::string gameVersion;
    std::string version;
    bool developer = false;
    std::string network;  // the reachability's name
    std::string scene;
    std::string sceneHandle;
    std::string pid;
    std::string playerId;
    std::string playerLanguage;
    std::string playerPlatform;
    std::string playerSource;
    std::string playerDeviceType;
    std::string playerDeviceInfo;
    std::string playerLocation;

    // The values of the component and the running process now.
    static ClientIdentification Read(const MultiPlayer& multiPlayer);

    // The block's pairs in order, with the endpoint's own pairs at their places.
    Pairs Block(Form form, const Pairs& before, const Pairs& between, const Pairs& after) const;

    // base + endpoint + "?" + key=value pairs joined by "&", values form-encoded.
    static std::string Url(const std::string& base, const std::string& endpoint, const Pairs& pairs);
    // The keys whose "true"/"false" values are written as they are.
    static bool Literal(const std::string& key);
};

}  // namespace Orvex::MP
