/*
 * Applies the server commands that set the synchronisation switches, the manager role, the session
 * record and the player list. OtherCommand reads what a step needs on the calling thread, then
 * posts the step under the command's connection generation, and in this code only such steps touch
 * the MultiPlayer component. A value of the wrong form throws std::invalid_argument to the caller.
 * Player, team, channel and collider updates go to the services object instead and are skipped
 * while it is null. Shared data commands and run endings pass on to SharedDataCommands.
 */
#include "multiplayer/transport/SessionCommands.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/ReplyFields.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SharedDataCommands.h"

#include <cctype>
#include <stdexcept>

namespace Orvex::MP {

namespace {
using Json = nlohmann::json;
using namespace ReplyFields;
}  // namespace

namespace {
// Searches the list by server id, so the step that calls it sees the list as it is when the step
// runs. The result is null for -1, for an unknown id and for an entry without a record, so callers
// must check it.
std::shared_ptr<PlayerInfo> PlayerOf(MultiPlayer& mp, std::int32_t id) {
    if (id == -1) return nullptr;
    for (const auto& [serverId, player] : mp.playerList) {
        if (serverId == id) return player;
    }
    return nullptr;
}
std::shared_ptr<PlayerInfo> LocalPlayer(MultiPlayer& mp) {
    for (const auto& [serverId, player] : mp.playerList) {
        if (player && player->me) return player;
    }
    return nullptr;
}
// Run before a new manager is marked, so that at most one record carries the flag afterwards.
void ClearManagerFlags(MultiPlayer& mp) {
    for (const auto& entry : mp.playerList) {
        if (entry.second) entry.second->manager = false;
    }
}
// Compares without regard to case: "NetworkProblem" becomes "networkproblem" and matches. A value
// that is not text, or an unknown text, gives LeaveReason::Null.
LeaveReason ReasonOf(const NetValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    if (!text) return LeaveReason::Null;
    std::string lower;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char above 127 can have.
    for (const char c : *text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "kick") return LeaveReason::Kick;
    if (lower == "disconnect") return LeaveReason::Disconnect;
    if (lower == "timeout") return LeaveReason::Timeout;
    if (lower == "networkproblem") return LeaveReason::NetworkProblem;
    return LeaveReason::Null;
}
Json JsonValue(const ServerCommand& command) {
    const auto* object = std::get_if<JObject>(&command.value);
    if (!object) throw std::invalid_argument("its value is not a JSON object");
    return object->value;
}
// Used inside the capture lists below, so it runs before Post is called: a value of another form
// throws and no step is queued.
template <class T>
T ValueOf(const ServerCommand& command) {
    const T* value = std::get_if<T>(&command.value);
    if (!value) throw std::invalid_argument("its value is of another form");
    return *value;
}
}  // namespace

void SessionCommands::SharedDataCommand(SessionCore& session, const ServerCommand& command) {
    // Passes a way to fetch the services rather than the pointer, so Services() is called only if
    // and when the callee asks.
    SharedDataCommands::Command(session, command, [this] { return Services(); });
}

// The transport name is ignored: runs of both transports end the same way.
void SessionCommands::RunEnded(SessionCore& session, const std::string&, std::uint64_t generation) {
    SharedDataCommands::RunEnded(session, generation);
}

void SessionCommands::OtherCommand(SessionCore& session, const ServerCommand& command) {
    const std::uint64_t generation = command.generation;
    const std::string& name = command.name;
    const std::int32_t id = command.objectId;
    // One snapshot serves the whole command, so a SetServices call meanwhile cannot swap or free
    // the object halfway through.
    const std::shared_ptr<MultiPlayerServices> players = Services();
    // Response names are tested first and go to the waiting requests. A name that matches no
    // branch at all is ignored without an error.
    if (SessionRequests::KindOfResponse(name)) {
        RequestResponse(session, command);
    } else if (name == "Sync-Game-Object") {
        session.Post(generation, [v = ValueOf<bool>(command)](MultiPlayer& mp) { mp.syncGameObject = v; });
    } else if (name == "Sync-Period") {
        // No value means the rate was refused, and the present period stays. Zero is a value and
        // is applied. ReConfigure comes after the write so that it works with the new period.
        if (const auto ms = SyncPeriodMs(ValueOf<std::int32_t>(command))) {
            session.Post(generation, [ms = *ms](MultiPlayer& mp) {
                mp.syncUpdateMs = ms;
                mp.ReConfigure();
            });
        }
    } else if (name == "Floating-Origin-Server") {
        session.Post(generation,
                     [v = ValueOf<Vector3>(command)](MultiPlayer& mp) { mp.FloatingOriginServer = v; });
    } else if (name == "Congratulations-You-Are-Now-A-Manager") {
        Debug::Log("manager: Congratulations-You-Are-Now-A-Manager");
        // The command's object id names the previous manager; -1 or a player no longer listed
        // gives the listeners null. The flags are settled before the events fire, so a listener
        // already sees the new role.
        session.Post(generation, [id](MultiPlayer& mp) {
            mp.gameManager = true;
            ClearManagerFlags(mp);
            const std::shared_ptr<PlayerInfo> me = LocalPlayer(mp);
            if (me) me->manager = true;
            const std::shared_ptr<PlayerInfo> previous = PlayerOf(mp, id);
            mp.OnManagerActive.Invoke(previous);
            mp.OnManagerChange.Invoke(previous, me);
            if (const auto& sync = mp.sync()) sync->ReapplySettings();
        });
    } else if (name == "Change-Manager") {
        Debug::Log("manager: Change-Manager");
        const Json& change = JsonValue(command);
        const std::int32_t oldId = IntOf(change, "oldManagerId");
        const std::int32_t newId = IntOf(change, "newManagerId");
        // The local role is dropped whoever the new manager is. If the new id is not listed, no
        // record is left marked and the listeners receive null. OnManagerPassive fires only when
        // the old id is this client's own.
        session.Post(generation, [oldId, newId](MultiPlayer& mp) {
            mp.gameManager = false;
            ClearManagerFlags(mp);
            const std::shared_ptr<PlayerInfo> next = PlayerOf(mp, newId);
            if (next) next->manager = true;
            if (oldId == mp.playerInfo.playerServerId) mp.OnManagerPassive.Invoke(next);
            mp.OnManagerChange.Invoke(PlayerOf(mp, oldId), next);
        });
    } else if (name == "Game-Update") {
        const Json& update = JsonValue(command);
        for (const auto& [key, value] : update.items()) {
            // Each key gets its own step, holding copies because the parsed object ends with this
            // call. These steps are posted before the one that writes the record, so listeners run
            // while sessionInfo still has its old values.
            session.Post(generation, [key, value](MultiPlayer& mp) { mp.onGameChanges.Invoke(key, value); });
        }
        // The session record's fields, converted as in the acceptance; other keys change nothing here.
        SessionInfo fields;
        // An empty optional means no change, so an absent key leaves the record's text alone.
        const auto text = [&](const char* key, std::optional<std::string>& into) {
            if (update.contains(key)) into = TextOf(update[key], key);
        };
        text("name", fields.name);
        text("type", fields.type);
        text("scene", fields.scene);
        text("voiceServer", fields.voiceServer);
        // Remembers which keys were sent, so that an absent one is not written over the record as
        // a default. The positions must match the h[] indices in the step below: has[3] and h[3]
        // both stand for maxPlayer.
        const bool has[] = {update.contains("newPlayerAccept"),
                            update.contains("hidden"),
                            update.contains("password"),
                            update.contains("maxPlayer"),
                            update.contains("currentPlayer"),
                            update.contains("chat"),
                            update.contains("voice")};
        // All conversions finish before the record step is posted, so one that throws leaves the
        // whole record as it was.
        if (has[0]) fields.newPlayerAccept = BoolOf(update, "newPlayerAccept");
        if (has[1]) fields.hidden = BoolOf(update, "hidden");
        if (has[2]) fields.password = BoolOf(update, "password");
        if (has[3]) fields.maxPlayer = IntOf(update, "maxPlayer");
        if (has[4]) fields.currentPlayer = IntOf(update, "currentPlayer");
        if (has[5]) fields.chat = BoolOf(update, "chat");
        if (has[6]) fields.voice = BoolOf(update, "voice");
        session.Post(generation,
                     [fields, h = std::vector<bool>(std::begin(has), std::end(has))](MultiPlayer& mp) {
                         SessionInfo& r = mp.sessionInfo;
                         if (fields.name) r.name = fields.name;
                         if (fields.type) r.type = fields.type;
                         if (fields.scene) r.scene = fields.scene;
                         if (fields.voiceServer) r.voiceServer = fields.voiceServer;
                         if (h[0]) r.newPlayerAccept = fields.newPlayerAccept;
                         if (h[1]) r.hidden = fields.hidden;
                         if (h[2]) r.password = fields.password;
                         if (h[3]) r.maxPlayer = fields.maxPlayer;
                         if (h[4]) r.currentPlayer = fields.currentPlayer;
                         if (h[5]) r.chat = fields.chat;
                         if (h[6]) r.voice = fields.voice;
                     });
        if (players) {
            if (update.contains("triggerColliders"))
                players->UpdateTriggerCollider(update["triggerColliders"]);
            if (update.contains("stopSyncColliders"))
                players->UpdateStopSyncColliders(update["stopSyncColliders"]);
            if (update.contains("teams")) players->UpdateTeams(update["teams"]);
            if (update.contains("channels")) players->UpdateChannels(update["channels"]);
        }
    } else if (name == "Player-List-Update") {
        const Json& list = JsonValue(command);
        // The value's form is checked even without services, since JsonValue has already run.
        if (!players) return;
        for (const auto& [key, player] : list.items())
            players->UpdatePlayerInfo(std::stoi(key), player, false);
    } else if (name == "Join-Player") {
        if (players) players->UpdatePlayerInfo(id, JsonValue(command), false);
    } else if (name == "Disconnect") {
        const auto parts = ValueOf<std::vector<std::string>>(command);
        if (parts.size() < 2) throw std::invalid_argument("it carries fewer than two texts");
        session.Post(generation,
                     [code = parts[0], text = parts[1]](MultiPlayer& mp) { mp.SystemError(code, text); });
    } else if (name == "Leave-Player") {
        const NetworkPackageReader& codec = command.codec;
        // The reason comes from the codec's previous command and is copied here, because the step
        // runs later. A "Leave-Player-Delete" carrying true sets deleted, and its reason is then
        // Null because the data is not text. A preceding text "Kick" gives Kick with deleted
        // false.
        const bool* deleteFlag = std::get_if<bool>(&codec.PrevReceive_Data);
        const bool deleted = codec.PrevReceive_Command == "Leave-Player-Delete" && deleteFlag && *deleteFlag;
        const LeaveReason reason = ReasonOf(codec.PrevReceive_Data);
        const Json player = JsonValue(command);
        if (players) players->UpdatePlayerInfo(id, player, false);
        session.Post(generation, [id, deleted, reason](MultiPlayer& mp) {
            // This pointer keeps the record alive after its list entry is erased, so OnPlayerLeave
            // still receives it. Without deletion the entry and the owned objects stay.
            const std::shared_ptr<PlayerInfo> record = PlayerOf(mp, id);
            if (deleted && record) {
                // The loop erases from the record's own list, so it walks a copy; iterating over
                // the original would use invalid iterators.
                const std::vector<Ref<GameObject>> owned = record->ownedGameObjects;
                for (const Ref<GameObject>& object : owned) {
                    if (const auto& sync = mp.sync()) sync->SafeDestroy(object);
                    std::erase(record->ownedGameObjects, object);
                }
                std::erase_if(mp.playerList, [id](const auto& entry) { return entry.first == id; });
                // Called after the erase, so the check sees the list without the player who left.
                if (const auto& sync = mp.sync()) sync->CheckGameParameters();
            }
            mp.OnPlayerLeave.Invoke(record, reason, deleted);
        });
    }
}

}  // namespace Orvex::MP
