/*
 * Gathers the product, build, scene, process and player details of a services request and turns
 * them into its query string. Read copies the values out of the MultiPlayer component and the
 * running process, Block lays them out as ordered pairs around the endpoint's own, and Url joins
 * such pairs into an address. Since the struct holds copies, Block needs no live component, but it
 * does not follow later changes either.
 */
#include "multiplayer/services/ClientIdentification.h"

#include "engine/net/HttpUrl.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Reachability.h"
#include "multiplayer/transport/MultiPlayer.h"

#include <unistd.h>

namespace Orvex::MP {

namespace {
// The switch has no default, so a compiler that checks enumerations can point out a value without
// a case; such a value would read as NotReachable.
const char* ReachabilityName(NetworkReachability reachability) {
    switch (reachability) {
        case NetworkReachability::ReachableViaCarrierDataNetwork:
            return "ReachableViaCarrierDataNetwork";
        case NetworkReachability::ReachableViaLocalAreaNetwork:
            return "ReachableViaLocalAreaNetwork";
        case NetworkReachability::NotReachable:
            break;
    }
    return "NotReachable";
}

// `from` must be a different vector than `to`: inserting a vector's own range into itself is
// undefined.
void Append(ClientIdentification::Pairs& to, const ClientIdentification::Pairs& from) {
    to.insert(to.end(), from.begin(), from.end());
}
}  // namespace

ClientIdentification ClientIdentification::Read(const MultiPlayer& multiPlayer) {
    ClientIdentification id;
    id.game = multiPlayer.gameName;
    id.gameVersion = multiPlayer.gameVersion;
    id.version = MultiPlayer::Version;
    id.developer = multiPlayer.developerMode_Client || multiPlayer.developerMode_Server;
    id.network = ReachabilityName(Reachability::Current());
    const Scene scene = SceneManager::GetActiveScene();
    id.scene = scene.name();
    id.sceneHandle = std::to_string(scene.handle());
    id.pid = std::to_string(static_cast<long long>(::getpid()));
    const ThisPlayerInfo& player = multiPlayer.playerInfo;
    // A player without an id gives an empty text, so Block still writes the playerId key and the
    // key order holds.
    id.playerId = player.id().value_or("");
    id.playerLanguage = player.language;
    id.playerPlatform = player.platform;
    id.playerSource = player.source;
    id.playerDeviceType = player.deviceType;
    id.playerDeviceInfo = player.deviceInfo;
    id.playerLocation = player.location;
    return id;
}

// Pairs are appended as given, without a check for duplicates: an endpoint pair named like a block
// key appears twice.
ClientIdentification::Pairs ClientIdentification::Block(Form form, const Pairs& before, const Pairs& between,
                                                        const Pairs& after) const {
    Pairs pairs = before;
    pairs.emplace_back("game", game);
    if (form == Form::Full) {
        pairs.emplace_back("gameVersion", gameVersion);
        pairs.emplace_back("version", version);
    } else {
        // With gameVersion "1.4" and version "7", the full form carries both under their own keys,
        // the short form only version=1.4.
        pairs.emplace_back("version", gameVersion);
    }
    pairs.emplace_back("developer", developer ? "true" : "false");
    pairs.emplace_back("network", network);
    pairs.emplace_back("scene", scene);
    pairs.emplace_back("sceneHandle", sceneHandle);
    pairs.emplace_back("pid", pid);
    Append(pairs, between);
    pairs.emplace_back("playerId", playerId);
    pairs.emplace_back("playerLanguage", playerLanguage);
    pairs.emplace_back("playerPlatform", playerPlatform);
    pairs.emplace_back("playerSource", playerSource);
    pairs.emplace_back("playerDeviceType", playerDeviceType);
    pairs.emplace_back("playerDeviceInfo", playerDeviceInfo);
    pairs.emplace_back("playerLocation", playerLocation);
    Append(pairs, after);
    return pairs;
}

bool ClientIdentification::Literal(const std::string& key) {
    return key == "developer" || key == "hidden" || key == "finish";
}

// The pairs developer=true and scene="My Map" give "?developer=true&scene=My+Map" after the
// endpoint. Keys are not encoded, so they must already be fit for a query; without pairs the
// address ends in "?".
std::string ClientIdentification::Url(const std::string& base, const std::string& endpoint,
                                      const Pairs& pairs) {
    std::string url = base + endpoint + "?";
    bool first = true;
    for (const auto& [key, value] : pairs) {
        if (!first) url += "&";
        first = false;
        const bool literal = Literal(key) && (value == "true" || value == "false");
        url += key + "=" + (literal ? value : HttpUrl::FormEncode(value));
    }
    return url;
}

}  // namespace Orvex::MP
