/*
 * Carries the connection handshake from the server's replies to a ready session. A TCP acceptance
 * is read completely, then applied as an ordered series of main-thread steps, the last of which
 * opens the UDP connection; the UDP reply then completes the pair. The per-generation phase,
 * guarded by the lock, records which replies have come, and ReadyStep announces the session once
 * both are in. Refusals and unusable replies end in a system error or a reported connection
 * failure instead. Commands other than the handshake are passed on.
 */
#include "multiplayer/transport/SessionCommands.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerServices.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/ReplyFields.h"
#include "multiplayer/transport/ServerMessageCommands.h"
#include "multiplayer/transport/SessionCore.h"
#include "multiplayer/transport/SessionPrefs.h"

#include <cctype>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace Orvex::MP {

namespace {
using Json = nlohmann::json;
using namespace ReplyFields;

// The acceptance as read from a TCP reply, before any of it is applied.
struct Acceptance {
    std::optional<std::int32_t> syncUpdateMs;  // none: keep the period
    bool syncGameObject = false;
    bool reConnect = false;
    std::string sessionHash;
    std::string playerHash;
    std::int32_t playerServerId = 0;
    // Player server id and the player's JSON object, in the order the reply is walked.
    std::vector<std::pair<std::int32_t, Json>> players;
    // None when the reply leaves the team out or sends null; AcceptTcp then falls back to an empty
    // team.
    std::optional<std::string> currentTeam;
    std::vector<std::string> currentChannels;
    Json managerData;
    Json managerDataType;
    SessionInfo session;
    std::int32_t removePlayerAfterLeavingSeconds = 0;
};

// Reads and checks the whole reply without touching the session, so a malformed field throws while
// there is still nothing to undo. The lists that AcceptTcp later takes straight from the reply are
// checked here as well.
Acceptance ReadAcceptance(const Json& reply) {
    Acceptance a;
    a.syncUpdateMs = SessionCommands::SyncPeriodMs(IntOf(reply, "syncPeriod"));
    a.syncGameObject = BoolOf(reply, "syncGameObject");
    a.reConnect = BoolOf(reply, "reConnect");
    a.sessionHash = TextOf(reply, "sessionHash", true);
    a.playerHash = TextOf(reply, "playerHash", true);
    a.playerServerId = IntOf(reply, "playerServerId");
    for (const auto& [key, player] : ObjectOf(reply, "players").items()) {
        // JSON keys are text, and stoi stops quietly at the first character that is no digit. For
        // "12x" it returns 12 with used = 2 against a length of 3, so the entry is refused. A key
        // without digits or beyond the int range makes stoi itself throw.
        std::size_t used = 0;
        const int id = std::stoi(key, &used);
        if (used != key.size() || !player.is_object())
            throw std::invalid_argument("a malformed player entry");
        a.players.emplace_back(id, player);
    }
    for (const char* key : {"triggerColliders", "stopSyncColliders", "teams"}) {
        // Called for its form check alone; the result is not kept.
        if (reply.contains(key)) (void)ObjectOf(reply, key);
    }
    // The reply is const, and reading a missing key with [] is not allowed on a const JSON object,
    // so contains has to come first.
    if (reply.contains("channels") && !reply["channels"].is_array())
        throw std::invalid_argument("\"channels\" is not a list");
    if (reply.contains("currentTeam") && !reply["currentTeam"].is_null())
        a.currentTeam = TextOf(reply["currentTeam"], "currentTeam");
    // The own channels name entries of the reply's channel list: needed only when it lists some.
    const bool listsChannels = reply.contains("channels") && !reply["channels"].empty();
    if (listsChannels || reply.contains("currentChannels")) {
        const Json& current = Member(reply, "currentChannels");
        if (!current.is_array()) throw std::invalid_argument("\"currentChannels\" is not a list");
        for (const Json& name : current) a.currentChannels.push_back(TextOf(name, "currentChannels"));
    }
    a.managerData = ObjectOf(reply, "managerData");
    a.managerDataType = ObjectOf(reply, "managerDataType");
    SessionInfo& s = a.session;
    s.hash = a.sessionHash;
    // Every optional text of the record that PostSessionRecord dereferences is filled here. A
    // field added there must be filled here too.
    s.name = TextOf(reply, "name", true);
    s.createPlayerId = TextOf(reply, "createPlayerId", true);
    s.sessionId = TextOf(reply, "sessionId", true);
    s.newPlayerAccept = BoolOf(reply, "newPlayerAccept");
    s.hidden = BoolOf(reply, "hidden");
    s.password = BoolOf(reply, "password");
    s.type = TextOf(reply, "type", true);
    s.scene = TextOf(reply, "scene", true);
    s.maxPlayer = IntOf(reply, "maxPlayer");
    s.currentPlayer = IntOf(reply, "currentPlayer");
    s.chat = BoolOf(reply, "chat");
    s.voice = BoolOf(reply, "voice");
    s.voiceServer = TextOf(reply, "voiceServer", true);
    a.removePlayerAfterLeavingSeconds = IntOf(reply, "removePlayerAfterLeavingSeconds");
    return a;
}

// The session record's fields in the order the reply sets them, each with its change event or none.
void PostSessionRecord(SessionCore& core, std::uint64_t generation, const SessionInfo& s) {
    // Posts one step per field, so the fields change in the order of the calls below. A handler
    // for "scene" already sees the new name and type but still the old maxPlayer. A null key sets
    // the field without an event. The keys are string literals, so the pointer stays valid until
    // the step runs.
    const auto set = [&](const char* key, auto apply, Json value) {
        core.Post(generation, [key, apply, value = std::move(value)](MultiPlayer& mp) {
            apply(mp.sessionInfo);
            if (key) mp.onGameChanges.Invoke(key, value);
        });
    };
    set(nullptr, [h = s.hash](SessionInfo& r) { r.hash = h; }, {});
    set(
        "name", [v = s.name](SessionInfo& r) { r.name = v; }, *s.name);
    set(nullptr, [v = s.createPlayerId](SessionInfo& r) { r.createPlayerId = v; }, {});
    set(
        "sessionId", [v = s.sessionId](SessionInfo& r) { r.sessionId = v; }, *s.sessionId);
    set(
        "newPlayerAccept", [v = s.newPlayerAccept](SessionInfo& r) { r.newPlayerAccept = v; },
        s.newPlayerAccept);
    set(
        "hidden", [v = s.hidden](SessionInfo& r) { r.hidden = v; }, s.hidden);
    set(
        "password", [v = s.password](SessionInfo& r) { r.password = v; }, s.password);
    set(
        "type", [v = s.type](SessionInfo& r) { r.type = v; }, *s.type);
    set(
        "scene", [v = s.scene](SessionInfo& r) { r.scene = v; }, *s.scene);
    set(
        "maxPlayer", [v = s.maxPlayer](SessionInfo& r) { r.maxPlayer = v; }, s.maxPlayer);
    set(
        "currentPlayer", [v = s.currentPlayer](SessionInfo& r) { r.currentPlayer = v; }, s.currentPlayer);
    set(
        "chat", [v = s.chat](SessionInfo& r) { r.chat = v; }, s.chat);
    set(
        "voice", [v = s.voice](SessionInfo& r) { r.voice = v; }, s.voice);
    set(
        "voiceServer", [v = s.voiceServer](SessionInfo& r) { r.voiceServer = v; }, *s.voiceServer);
}
}  // namespace

// The period comes from integer division: 30 updates per second give 33 ms, and a rate above 1000
// gives 0. Zero is handled apart, as it cannot be divided by, and also gives 0. A negative rate
// gives no value, which leaves the current period in place.
std::optional<std::int32_t> SessionCommands::SyncPeriodMs(std::int32_t updatesPerSecond) {
    if (updatesPerSecond < 0) {
        Log::Error("MultiPlayer", "a synchronisation rate of {0} per second is negative; the period stays",
                   updatesPerSecond);
        return std::nullopt;
    }
    return updatesPerSecond == 0 ? 0 : 1000 / updatesPerSecond;
}

void SessionCommands::SetServices(std::shared_ptr<MultiPlayerServices> value) {
    std::lock_guard<std::mutex> guard(lock);
    services = std::move(value);
}

// Returns a shared copy, so the caller can use the services without holding the lock, and they
// stay alive even if SetServices replaces them meanwhile.
std::shared_ptr<MultiPlayerServices> SessionCommands::Services() const {
    std::lock_guard<std::mutex> guard(lock);
    return services;
}

// The caller must hold the lock, and the reference is good only while it does. A generation other
// than the stored one starts a new phase, so a reply that came for one connection does not count
// towards another.
SessionCommands::Phase& SessionCommands::PhaseOf(std::uint64_t generation) {
    if (phase.generation != generation) phase = Phase{generation};
    return phase;
}

void SessionCommands::SessionCommand(SessionCore& session, const ServerCommand& command) {
    if (command.name == "New-Connection") {
        NewConnection(session, command);
    } else {
        OtherCommand(session, command);
    }
}

void SessionCommands::ServerMessageCommand(SessionCore& session, const ServerCommand& command) {
    ServerMessageCommands::Route(session, command);
}

// Sorts the value into four cases: the text "FirstNetworkSync", which starts a scene
// synchronisation; a value that is no JSON object, which is a failure; an object whose status is
// not "OK", which is a refusal; and an acceptance. Only the acceptance reaches ReadyStep.
void SessionCommands::NewConnection(SessionCore& session, const ServerCommand& command) {
    const std::uint64_t generation = command.generation;
    const bool onTcp = command.transport == "tcp";
    if (const auto* text = std::get_if<std::string>(&command.value); text && *text == "FirstNetworkSync") {
        session.Post(generation, [](MultiPlayer& mp) {
            mp.networkInfo.firstNetworkSync = true;
            if (const auto& sync = mp.sync()) sync->SyncScene({});
        });
        return;
    }
    const char* failureCode = onTcp ? "NETWORK-ERROR-TCP" : "NETWORK-ERROR-UDP";
    const auto* object = std::get_if<JObject>(&command.value);
    if (!object || !object->value.is_object()) {
        Log::Error("MultiPlayer", "New-Connection: a reply of the form \"{0}\" on {1} is a refusal",
                   std::string(VariableDetectType(command.value)), command.transport);
        session.ReportConnectionFailure(failureCode, generation);
        return;
    }
    const Json& reply = object->value;
    // A missing status or one that is not text counts as a refusal, just like any text other than
    // "OK".
    const auto status = reply.find("status");
    if (status == reply.end() || !status->is_string() || status->get<std::string>() != "OK") {
        std::string key;
        std::string text;
        // The refusal's texts are read before anything is posted, so a refusal that lacks them is
        // reported as a connection failure for its transport.
        try {
            key = TextOf(reply, "errorKey", true);
            text = TextOf(reply, "errorText", true);
        } catch (const std::exception& e) {
            Log::Error("MultiPlayer", "New-Connection: a refusal without its texts: {0}", e.what());
            session.ReportConnectionFailure(failureCode, generation);
            return;
        }
        session.Post(generation, [key, text](MultiPlayer& mp) {
            // SystemError decides what follows: on false the connection and its timeout are left
            // as they are, on true the timeout is stopped and the client disconnects.
            if (!mp.SystemError(key, text)) return;
            mp.session().StopConnectionTimeout();
            mp.Disconnect(false);
        });
        return;
    }
    if (onTcp) {
        try {
            AcceptTcp(session, command, reply);
        } catch (const std::exception& e) {
            // The return keeps ReadyStep from running after an acceptance that threw.
            Log::Error("MultiPlayer", "New-Connection: the acceptance is unusable: {0}", e.what());
            session.ReportConnectionFailure(failureCode, generation);
            return;
        }
    } else {
        {
            std::lock_guard<std::mutex> guard(lock);
            // This flag serves the decision in ReadyStep on the processing thread;
            // networkInfo.udpReady is the main thread's own record and is set by the posted step.
            PhaseOf(generation).udpReady = true;
        }
        session.Post(generation, [](MultiPlayer& mp) { mp.networkInfo.udpReady = true; });
        // Holds back the thread processing the run, and with it the ready step, for 50 ms. The
        // lock's scope has already ended, so other users of the phase or the services do not wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ReadyStep(session, generation);
}

// The order of the posted steps matters, since later ones read what earlier ones stored: team and
// channels look into the updated lists, the manager data events read the stored data, and the
// owner test needs the session record. UDP comes last.
void SessionCommands::AcceptTcp(SessionCore& session, const ServerCommand& command, const Json& reply) {
    const std::uint64_t generation = command.generation;
    Acceptance a = ReadAcceptance(reply);  // throws before anything is applied
    {
        std::lock_guard<std::mutex> guard(lock);
        PhaseOf(generation).tcpReady = true;
    }
    // The values are copied into the step because it runs later on the main thread. The identity
    // and hashes are set first, ahead of the session record and the events that follow.
    session.Post(generation, [syncUpdateMs = a.syncUpdateMs, syncGameObject = a.syncGameObject,
                              reConnect = a.reConnect, sessionHash = a.sessionHash, playerHash = a.playerHash,
                              playerServerId = a.playerServerId](MultiPlayer& mp) {
        mp.networkInfo.tcpReady = true;
        if (syncUpdateMs) mp.syncUpdateMs = *syncUpdateMs;
        mp.syncGameObject = syncGameObject;
        mp.ReConnect = reConnect;
        mp.SessionHash = sessionHash;
        mp.PlayerHash = playerHash;
        mp.playerInfo.playerServerId = playerServerId;
    });
    // One copy serves the whole acceptance, so all of its parts go to the same services. Without
    // services the players, lists and manager data are passed over and the remaining steps still
    // run.
    const std::shared_ptr<MultiPlayerServices> players = Services();
    if (players) {
        for (const auto& [id, player] : a.players) players->UpdatePlayerInfo(id, player, false);
        if (reply.contains("triggerColliders")) players->UpdateTriggerCollider(reply["triggerColliders"]);
        if (reply.contains("stopSyncColliders")) players->UpdateStopSyncColliders(reply["stopSyncColliders"]);
        if (reply.contains("teams")) players->UpdateTeams(reply["teams"]);
        if (reply.contains("channels")) players->UpdateChannels(reply["channels"]);
    }
    // After the list changes: the local player's team and channels, by name.
    session.Post(generation, [team = a.currentTeam, names = a.currentChannels](MultiPlayer& mp) {
        // The first team with exactly the given name is taken. When none is named or none matches,
        // an empty Team stands in, so currentTeam is not null after this step.
        mp.currentTeam = nullptr;
        if (team) {
            for (const auto& candidate : mp.teams) {
                if (candidate && candidate->name == *team) {
                    mp.currentTeam = candidate;
                    break;
                }
            }
        }
        if (!mp.currentTeam) mp.currentTeam = std::make_shared<Team>();
        mp.currentChannels.clear();
        // The result follows the order of mp.channels, not that of the names: with channels A, B,
        // C and the names C, A it becomes A, C. A name given twice adds its channel twice.
        for (const auto& channel : mp.channels) {
            if (!channel) continue;
            for (const std::string& name : names) {
                if (name == channel->name) mp.currentChannels.push_back(channel);
            }
        }
    });
    // Stays empty without services, and the step below then replaces the earlier manager data with
    // nothing.
    std::map<std::string, NetValue> managerData;
    if (players) players->ParseInitialData(a.managerData, a.managerDataType, managerData);
    session.Post(generation,
                 [managerData = std::move(managerData)](MultiPlayer& mp) { mp.managerData = managerData; });
    // A step of its own after the assignment, so a handler called for one entry finds the others
    // already stored. For each entry the event bound to its name is raised before the general one.
    session.Post(generation, [](MultiPlayer& mp) {
        for (const auto& [name, value] : mp.managerData) {
            if (const auto found = mp.onManagerDataByName.find(name); found != mp.onManagerDataByName.end())
                found->second.Invoke(value, DataChangeType::Insert);
            mp.onManagerDataAll.Invoke(name, value, DataChangeType::Insert);
        }
    });
    PostSessionRecord(session, generation, a.session);
    session.Post(generation, [](MultiPlayer& mp) {
        // Two absent optionals compare equal, so without the has_value test a client with no id
        // would own a session with no creator id.
        mp.sessionOwner =
            mp.playerInfo.id().has_value() && mp.playerInfo.id() == mp.sessionInfo.createPlayerId;
    });
    // Opening UDP is the last step of the acceptance, so the state above is applied on the main
    // thread before the UDP handshake begins.
    session.Post(generation, [seconds = a.removePlayerAfterLeavingSeconds](MultiPlayer& mp) {
        SessionPrefs::StoreRemovePlayerAfterLeavingSeconds(seconds);
        mp.session().OpenUdpConnection();
    });
}

// Runs after either transport's acceptance. After the TCP reply alone udpReady is still false and
// it returns; the UDP reply then gets through. The test and the setting of playerReady share one
// lock, so the session is announced once per generation even if both replies are handled at the
// same time.
void SessionCommands::ReadyStep(SessionCore& session, std::uint64_t generation) {
    {
        std::lock_guard<std::mutex> guard(lock);
        Phase& p = PhaseOf(generation);
        if (p.playerReady || !p.tcpReady || !p.udpReady) return;
        p.playerReady = true;
    }
    session.Post(generation, [](MultiPlayer& mp) {
        mp.session().StopConnectionTimeout();
        mp.OnSessionConnect.Invoke(static_cast<const Session&>(mp.sessionInfo), mp.ReConnect);
    });
    // Called directly rather than posted, so the "OK" does not wait for the OnSessionConnect step
    // above to run.
    session.QuickSend(SessionCore::Transport::Tcp, generation, "New-Connection", 0, std::string("OK"));
    session.Post(generation, [](MultiPlayer& mp) {
        // Set in a step after OnSessionConnect, so its handlers run before this connection is
        // marked ready. Without a game manager the flag is still set, but the server gets no
        // developer flags.
        mp.networkInfo.playerReady = true;
        if (!mp.gameManager) return;
        // The object's members are kept in name order, which is the order the server reads.
        Json flags = Json::object();
        flags["developerMode"] = mp.developerMode_Server;
        flags["receivePackageDebugLog"] = mp.receivePackageDebugLog_Server;
        flags["receivePackageFileLog"] = mp.receivePackageFileLog_Server;
        flags["transmitPackageDebugLog"] = mp.transmitPackageDebugLog_Server;
        flags["transmitPackageFileLog"] = mp.transmitPackageFileLog_Server;
        mp.session().TcpSendQuickCommand("DeveloperMode", 0, JObject{std::move(flags)});
    });
    // Runs last because it uses what the earlier steps stored: PlayerHash comes from the
    // acceptance and is kept with the host and port as the last connection. The scene is
    // synchronised only after that.
    session.Post(generation, [](MultiPlayer& mp) {
        if (mp.keepAcrossSceneLoads) Object::DontDestroyOnLoad(mp.gameObject());
        SessionPrefs::StoreLastConnection(mp.gameVersion, mp.networkInfo.host, mp.networkInfo.port,
                                          mp.PlayerHash);
        if (const auto& sync = mp.sync()) sync->SyncScene({});
    });
}

}  // namespace Orvex::MP
