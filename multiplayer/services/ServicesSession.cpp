/*
 * Applies player objects from the session server to the shared player list and tells listeners
 * what arrived. Apply is the core: it reads the whole object, changes the record under the session
 * lock, then hands the events to Post, which runs them on the main thread while the session and
 * its component still exist. UpdatePlayerInfo, UpdatePlayers and LeavePlayer all go through it.
 * The lock is a plain mutex, so Apply must be called without holding it. The other methods search
 * the list, forward steps to the services client or convert received values.
 */
#include "multiplayer/services/ServicesSession.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/services/PlayerChange.h"
#include "multiplayer/services/ReceivedValue.h"
#include "multiplayer/services/ServicesClient.h"
#include "multiplayer/sync/DataTypes.h"
#include "multiplayer/sync/SafeDestroy.h"
#include "multiplayer/transport/Channel.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/Team.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Orvex::MP {

namespace {
constexpr const char* Tag = "MultiPlayer";

// Cuts off the fraction so that a stored time can be compared with the whole seconds of a player
// object: a stored 100.9 counts as 100, and Apply leaves it alone when the object says 100.
std::int64_t UnixSeconds(const DateTime& date) {
    return static_cast<std::int64_t>(std::trunc(date.ToUnixSeconds()));
}

// Finds the record field for a member name; "clientId" is the one that fills playerId. An
// unmatched name leaves the pointer null and is ignored.
void SetText(PlayerInfo& record, const std::string& member, const std::string& value) {
    std::string* field = nullptr;
    if (member == "clientId")
        field = &record.playerId;
    else if (member == "name")
        field = &record.name;
    else if (member == "source")
        field = &record.source;
    else if (member == "version")
        field = &record.version;
    else if (member == "avatar")
        field = &record.avatar;
    else if (member == "language")
        field = &record.language;
    else if (member == "platform")
        field = &record.platform;
    else if (member == "deviceType")
        field = &record.deviceType;
    else if (member == "deviceInfo")
        field = &record.deviceInfo;
    else if (member == "rosette")
        field = &record.rosette;
    else if (member == "status")
        field = &record.status;
    if (field != nullptr && *field != value) *field = value;
}

// Same lookup as SetText, for flags. Apply filters the names it passes in, so the order of the
// flags is decided there.
void SetFlag(PlayerInfo& record, const std::string& member, bool value) {
    bool* field = nullptr;
    if (member == "sessionOwner")
        field = &record.sessionOwner;
    else if (member == "manager")
        field = &record.manager;
    else if (member == "active")
        field = &record.active;
    else if (member == "friend")
        field = &record.friend_;
    else if (member == "requestFriendMe")
        field = &record.requestFriendMe;
    else if (member == "requestFriendTo")
        field = &record.requestFriendTo;
    else if (member == "ban")
        field = &record.ban;
    if (field != nullptr) *field = value;
}
}  // namespace

ServicesSession::ServicesSession(MultiPlayer& multiPlayer, ServicesClient& client)
    : multiPlayer(&multiPlayer), owner(&multiPlayer), client(&client) {}

std::shared_ptr<ServicesSession> ServicesSession::Attach(MultiPlayer& multiPlayer, ServicesClient& client) {
    // The constructor is private, so std::make_shared cannot reach it. A shared_ptr has to own the
    // session because Post depends on weak_from_this.
    std::shared_ptr<ServicesSession> session(new ServicesSession(multiPlayer, client));
    multiPlayer.AttachServices(session);
    return session;
}

// Only a weak reference travels with the queued work, so a waiting event does not keep the session
// alive. If the session or its owner is gone when the work runs, it is dropped silently; otherwise
// the locked pointer holds the session until raise returns.
void ServicesSession::Post(std::function<void(ServicesSession&)> raise) {
    std::weak_ptr<ServicesSession> self = weak_from_this();
    MultiPlayer::RunOnMainThread([self, raise = std::move(raise)] {
        if (const auto session = self.lock(); session && session->owner) raise(*session);
    });
}

bool ServicesSession::Apply(std::int32_t playerServerId, const nlohmann::json& player) {
    Result<PlayerChange> read = PlayerChange::Read(player);
    if (!read) {
        Log::Error(Tag, "Player {0} not updated: {1}", playerServerId, read.Error());
        return false;
    }
    const PlayerChange& change = read.Value();
    std::shared_ptr<PlayerInfo> record;
    bool joining = false;
    {
        std::lock_guard guard(lock);
        MultiPlayer& mp = *multiPlayer;
        // For this device's own player the data, team and channels are also mirrored into
        // playerData, currentTeam and currentChannels below.
        const bool own = playerServerId == mp.playerInfo.playerServerId;
        const auto found = std::find_if(mp.playerList.begin(), mp.playerList.end(),
                                        [&](const auto& entry) { return entry.first == playerServerId; });
        if (found == mp.playerList.end()) {
            record = std::make_shared<PlayerInfo>();
            record->me = own;
            record->multiPlayerReference = owner;
            // The entry is keyed by the id the caller passed. A serverId in the object changes the
            // record's own field further down, not this key.
            mp.playerList.emplace_back(playerServerId, record);
            joining = true;
        } else {
            record = found->second;
            // Has to be read before the active flag is applied below, because the join event
            // depends on the earlier state: a known but inactive player joins again, an active one
            // does not.
            joining = !record->active;
        }
        // The data is replaced as a whole, so names missing from the new object disappear.
        if (change.data) {
            record->playerData = *change.data;
            if (own) playerData = *change.data;
        }
        if (change.serverId && record->playerServerId != *change.serverId)
            record->playerServerId = *change.serverId;
        // A text member without a value clears its field to an empty string.
        for (const auto& [member, value] : change.texts) SetText(*record, member, value.value_or(""));
        if (change.latencyAvg && record->latency != *change.latencyAvg) record->latency = *change.latencyAvg;
        for (const auto& [member, value] : change.flags)
            if (member == "sessionOwner" || member == "manager") SetFlag(*record, member, value);
        if (change.joinTime && UnixSeconds(record->joinTime) != *change.joinTime)
            record->joinTime = DateTime::FromUnixSeconds(double(*change.joinTime), DateTimeKind::Local);
        if (change.leaveTime && UnixSeconds(record->leaveTime) != *change.leaveTime)
            record->leaveTime = DateTime::FromUnixSeconds(double(*change.leaveTime), DateTimeKind::Local);
        if (change.leaveReason) record->leaveReason = *change.leaveReason;
        // Starting from a fresh, empty Team means that an unknown name does not leave the player
        // on the previous team. The first team with the name wins.
        if (change.team) {
            record->team = std::make_shared<Team>();
            if (own) mp.currentTeam = std::make_shared<Team>();
            for (const auto& team : mp.teams) {
                if (team && team->name == *change.team) {
                    record->team = team;
                    if (own) mp.currentTeam = team;
                    break;
                }
            }
        }
        // The outer loop walks the component's channels, so the result keeps their order: with
        // channels A, B and names B, A the record gets A, B. Names without a channel are dropped,
        // and an empty list leaves the player in none.
        if (change.channels) {
            record->channels.clear();
            if (own) mp.currentChannels.clear();
            for (const auto& channel : mp.channels) {
                for (const std::string& name : *change.channels) {
                    if (!channel || channel->name != name) continue;
                    record->channels.push_back(channel);
                    if (own) mp.currentChannels.push_back(channel);
                }
            }
        }
        for (const auto& [member, value] : change.flags)
            if (member == "active") SetFlag(*record, member, value);
        // Built aside and moved in whole, so handles the object no longer lists are gone.
        if (change.social) {
            std::map<std::string, std::string> handles;
            for (const auto& [key, value] : *change.social) handles[key] = value;
            record->social = std::move(handles);
        }
        for (const auto& [member, value] : change.flags)
            if (member != "sessionOwner" && member != "manager" && member != "active")
                SetFlag(*record, member, value);
    }
    // Events after the lock, in order: data, by name, all members, join, then the housekeeping.
    const bool dataRebuilt = change.data.has_value();
    // The closure shares the record and copies the source object, so both are still there if the
    // player is removed from the list before it runs.
    Post([record, source = change.source, dataRebuilt, joining](ServicesSession& session) {
        PlayerEvents& events = session.events;
        if (dataRebuilt) {
            for (const auto& [name, value] : record->playerData) {
                for (auto& [registered, event] : events.onPlayerDataByName)
                    if (registered == name) event(record, value, DataChangeType::Insert);
                events.onPlayerDataAll(record, name, value, DataChangeType::Insert);
            }
        }
        // A listener registered by name runs when the object has that member. The general event
        // then gets each member of the object, even one whose value equals what the record already
        // held.
        for (auto& [name, event] : events.OnPlayerInfoUpdateByName)
            if (source.contains(name)) event(record, source.at(name));
        for (const auto& [name, value] : source.items()) events.OnPlayerInfoUpdateAll(record, name, value);
        if (joining) events.OnPlayerJoin(record);
        if (const auto& sync = session.owner->sync()) sync->CheckGameParameters();
    });
    return true;
}

void ServicesSession::UpdatePlayerInfo(std::int32_t playerServerId, const nlohmann::json& player, bool) {
    Apply(playerServerId, player);
}

// Players missing from the object keep their records, and one malformed player does not stop the
// rest. nlohmann::json visits members in string order, so "10" is applied before "2".
void ServicesSession::UpdatePlayers(const nlohmann::json& players) {
    if (!players.is_object()) {
        Log::Error(Tag, "The player list is no JSON object");
        return;
    }
    for (const auto& [name, player] : players.items()) {
        std::int32_t id = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), id);
        // The whole name must parse: "12" gives 12, while "12a" stops at the letter, an empty name
        // has no digits and "3000000000" overflows 32 bits, so these are skipped.
        if (error != std::errc() || end != name.data() + name.size() || name.empty()) {
            Log::Warning(Tag, "Player list member skipped: its name is no decimal id");
            continue;
        }
        Apply(id, player);
    }
}

void ServicesSession::LeavePlayer(std::int32_t playerServerId, const nlohmann::json& player, bool deleted,
                                  LeaveReason reason) {
    // Only an object that describes the leaving player is applied.
    const bool describesLeaver =
        player.is_object() && (!player.contains("serverId") || player["serverId"] == playerServerId);
    // Apply takes the lock itself, so this call stays outside the guard below. Its result is
    // ignored: a malformed object does not stop the leave.
    if (describesLeaver) Apply(playerServerId, player);
    std::shared_ptr<PlayerInfo> record;
    {
        std::lock_guard guard(lock);
        auto& list = multiPlayer->playerList;
        const auto found =
            std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.first == playerServerId; });
        // A player that is not listed ends here, without a leave event.
        if (found == list.end()) return;
        // The shared pointer keeps the record usable after the erase, for the cleanup and the
        // event.
        record = found->second;
        if (deleted) list.erase(found);
    }
    if (deleted) {
        // The loop runs over a copy, so it does not depend on the record's list staying unchanged
        // while objects are destroyed.
        const auto owned = record->ownedGameObjects;
        for (const Ref<GameObject>& object : owned) SafeDestroy(object);
        record->ownedGameObjects.clear();
        if (const auto& sync = multiPlayer->sync()) sync->CheckGameParameters();
    }
    // Raised directly rather than through Post. When deleted is false, the record stays listed and
    // keeps its objects.
    events.OnPlayerLeave(record, reason, deleted);
}

// True when the player whose playerId equals createPlayerId is active and has the exact status
// "Ready". Without a creator id the answer is false.
bool ServicesSession::SessionOwnerInGame() {
    std::lock_guard guard(lock);
    const auto& creator = multiPlayer->sessionInfo.createPlayerId;
    for (const auto& [id, player] : multiPlayer->playerList)
        if (player && creator && player->playerId == *creator && player->active && player->status == "Ready")
            return true;
    return false;
}

// Relies on the me flag, which Apply sets once, when it creates the record. The result is null
// until this device's own player object has been applied.
std::shared_ptr<PlayerInfo> ServicesSession::GetThisPlayerInfo() {
    std::lock_guard guard(lock);
    for (const auto& [id, player] : multiPlayer->playerList)
        if (player && player->me) return player;
    return nullptr;
}

void ServicesSession::StatusCheck() {
    if (client) client->StatusCheck();
}
void ServicesSession::LatencyCheck() {
    if (client) client->LatencyCheck();
}
void ServicesSession::CheckSSL(const std::string& url, std::function<void(bool valid)> done) {
    // Without a client the callback still gets its answer, false, before this call returns.
    if (client)
        client->CheckSSL(url, std::move(done));
    else if (done)
        done(false);
}
void ServicesSession::LocationRoutine() {
    if (client) client->LocationRoutine();
}
void ServicesSession::ResumableSessionCheck() {
    if (client) client->ResumableSessionCheck();
}
void ServicesSession::StatusFailure(const std::string& text) {
    if (client) client->StatusFailure(text);
}

// Values are converted one by one: an unreadable one is logged and skipped, and the entries
// already in target stay unless a converted value has the same name.
void ServicesSession::ParseInitialData(const nlohmann::json& values, const nlohmann::json& typeNames,
                                       std::map<std::string, NetValue>& target) {
    if (!values.is_object()) return;
    for (const auto& [name, value] : values.items()) {
        std::string typeName;
        // A missing or non-string type name is passed on as an empty string. The contains test
        // must come first, since operator[] on a const object requires the key to exist.
        if (typeNames.is_object() && typeNames.contains(name) && typeNames[name].is_string())
            typeName = typeNames[name].get<std::string>();
        auto converted = DataTypes::ConvertValue(value, typeName);
        if (!converted) {
            Log::Error(Tag, "Shared value {0} not read: {1}", name, converted.Error());
            continue;
        }
        target[name] = std::move(converted).Value();
    }
}

std::optional<NetValue> ServicesSession::ParseDataChange(const NetworkPackageReader& codec) {
    return ReceivedValue::Read(codec);
}
void ServicesSession::ParseDataChange(const NetworkPackageReader& codec, const std::string& key,
                                      std::map<std::string, NetValue>& target) {
    // When nothing can be read, target keeps its earlier value for the key.
    if (auto value = ReceivedValue::Read(codec)) target[key] = std::move(*value);
}

}  // namespace Orvex::MP
