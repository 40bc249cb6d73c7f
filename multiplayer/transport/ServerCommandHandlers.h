#pragma once
#include "multiplayer/transport/ServerCommand.h"

namespace Orvex::MP {

class SessionCore;

// The handlers that the dispatcher calls for the server commands whose work lies outside the
// transport: the session and connection commands, shared data, server messages, scene loads and user
// interface requests, and the rigid-body and spline-follower member commands. The services layer
// implements them and installs itself on the session; until then these rows do nothing after the
// generic command events.
//
// Every member runs on the thread processing the run, never while the session lock is held; it posts
// its main-thread work through SessionCore::Post, which keeps command order. A handler may throw on
// a value of the wrong form: the dispatcher then skips that command with one logged error.
class ServerCommandHandlers {
public:
    virtual ~ServerCommandHandlers() = default;

    // "New-Connection", "Sync-Game-Object", "Sync-Period", "Floating-Origin-Server", the manager,
    // game, player list, join, disconnect, leave and request-response commands.
    virtual void SessionCommand(SessionCore& session, const ServerCommand& command);
    // "GameObject-Data-*", "Player-Data-*", "Manager-Data-*".
    virtual void SharedDataCommand(SessionCore& session, const ServerCommand& command);
    // "Send-Message-Broadcast-Message", "Load-Scene", "Open-Url", the main and secondary network
    // object, "Ui-Remove" and the user-interface requests.
    virtual void ServerMessageCommand(SessionCore& session, const ServerCommand& command);
    // The rigid-body and spline-follower member commands (one member's value each).
    virtual void StateMemberCommand(SessionCore& session, const ServerCommand& command);
    // After a run's last command: the delivery of the shared-data changes it carried.
    virtual void RunEnded(SessionCore& session, const std::string& transport, std::uint64_t generation);

    // The two round-trip probes; by default they answer as the server expects: "Latency-Test" is sent
    // straight back on UDP, "PingPong" queued back on TCP under the same object id.
    virtual void LatencyTest(SessionCore& session, const ServerCommand& command, std::int32_t value);
    virtual void PingPong(SessionCore& session, const ServerCommand& command, float value);
};

}  // namespace Orvex::MP
