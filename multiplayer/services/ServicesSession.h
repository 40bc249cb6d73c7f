#pragma once
#include "engine/scene/Ref.h"
#include "multiplayer/services/PlayerEvents.h"
#include "multiplayer/transport/MultiPlayerServices.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Orvex::MP {

class MultiPlayer;
class ServicesClient;
struct PlayerChange;

// The services layer as the transport sees it: the player list and the server-described session
// state, with the status, latency, location and resume steps of the services client. Create it with
// Attach, which hands it to the component.
//
// - A player object is checked whole first (PlayerChange); a malformed one changes nothing and is
//   logged once. Applying holds the session lock; events go to the main-thread queue after it.
// - Readers of playerList on the main thread take Lock() for as long as they read.
class ServicesSession : public MultiPlayerServices, public std::enable_shared_from_this<ServicesSession> {
public:
    static std::shared_ptr<ServicesSession> Attach(MultiPlayer& multiPlayer, ServicesClient& client);

    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(lock); }
    PlayerEvents events;
    // This device's own shared player data, rebuilt from its player object.
    std::vector<std::pair<std::string, NetValue>> playerData;

    // "players" of the connect reply and "Player-List-Update": members named by a decimal id, in order;
    // any other name is skipped.
    void UpdatePlayers(const nlohmann::json& players);
    // A leave, on the main thread: applies the object, then removes the record when `deleted`.
    void LeavePlayer(std::int32_t playerServerId, const nlohmann::json& player, bool deleted,
                     LeaveReason reason);
    bool SessionOwnerInGame();
    std::shared_ptr<PlayerInfo> GetThisPlayerInfo();

    // MultiPlayerServices.
    void StatusCheck() override;
    void LatencyCheck() override;
    void CheckSSL(const std::string& url, std::function<void(bool valid)> done) override;
    void LocationRoutine() override;
    void ResumableSessionCheck() override;
    void StatusFailure(const std::string& text) override;
    void UpdatePlayerInfo(std::int32_t playerServerId, const nlohmann::json& player,
                          bool firstConnection) override;
    void UpdateTriggerCollider(const nlohmann::json& volumes) override;
    void UpdateStopSyncColliders(const nlohmann::json& volumes) override;
    void UpdateTeams(const nlohmann::json& teams) override;
    void UpdateChannels(const nlohmann::json& channels) override;
    void ParseInitialData(const nlohmann::json& values, const nlohmann::json& typeNames,
                          std::map<std::string, NetValue>& target) override;
    std::optional<NetValue> ParseDataChange(const NetworkPackageReader& codec) override;
    void ParseDataChange(const NetworkPackageReader& codec, const std::string& key,
                         std::map<std::string, NetValue>& target) override;

private:
    ServicesSession(MultiPlayer& multiPlayer, ServicesClient& client);
    // Checks the object, applies it under the lock and posts its events; false for a malformed object.
    bool Apply(std::int32_t playerServerId, const nlohmann::json& player);
    void Post(std::function<void(ServicesSession&)> raise);

    // The component owns this object (AttachServices) and makes every call into it, so the record
    // state is reached directly from the receive thread; main-thread work re-checks the handles.
    MultiPlayer* const multiPlayer;
    Ref<MultiPlayer> owner;
    Ref<ServicesClient> client;
    std::mutex lock;
};

}  // namespace Orvex::MP
