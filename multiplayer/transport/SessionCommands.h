#pragma once
#include "multiplayer/transport/ServerCommandHandlers.h"
#include "multiplayer/transport/SessionRequests.h"
#include "multiplayer/transport/StateMemberCommands.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace Orvex::MP {

class MultiPlayerServices;

// The session and connection commands: the server's answer to the connect handshake, the
// synchronisation switches, the manager role, the session record and the player list.
//
// - Acceptance is tracked per connection generation on the processing thread: the first reply after
//   which both transports are accepted makes the client ready, exactly once per connection; a newer
//   connection starts from nothing without any reset call.
// - Component fields are written by steps posted to the main thread, in command order.
// - A TCP acceptance is read whole before anything is applied: a missing or mistyped member is a
//   refusal reported as the transport's connection failure, never a half-ready client.
class SessionCommands : public ServerCommandHandlers {
public:
    // Shared data, and its deliveries after each run (SharedDataCommands).
    void SharedDataCommand(SessionCore& session, const ServerCommand& command) override;
    void RunEnded(SessionCore& session, const std::string& transport, std::uint64_t generation) override;
    // The services client that keeps players, teams and volumes; null: those updates do nothing.
    void SetServices(std::shared_ptr<MultiPlayerServices> value);

    void SessionCommand(SessionCore& session, const ServerCommand& command) override;
    void StateMemberCommand(SessionCore& session, const ServerCommand& command) override {
        StateMemberCommands::Route(session, command);
    }
    void ServerMessageCommand(SessionCore& session, const ServerCommand& command) override;

    // Milliseconds per synchronisation tick for N updates a second: 0 for 0 and for more than 1000
    // (both stop the tick). A negative rate is the server's fault: nothing, after one logged error, so
    // the caller keeps its period.
    static std::optional<std::int32_t> SyncPeriodMs(std::int32_t updatesPerSecond);

    // The team and channel requests waiting for their answers ("Team-Join-Response" ...).
    SessionRequests requests;

private:
    void NewConnection(SessionCore& session, const ServerCommand& command);
    void AcceptTcp(SessionCore& session, const ServerCommand& command, const nlohmann::json& reply);
    void ReadyStep(SessionCore& session, std::uint64_t generation);
    void OtherCommand(SessionCore& session, const ServerCommand& command);
    void RequestResponse(SessionCore& session, const ServerCommand& command);
    std::shared_ptr<MultiPlayerServices> Services() const;

    struct Phase {
        std::uint64_t generation = 0;
        bool tcpReady = false;
        bool udpReady = false;
        bool playerReady = false;
    };
    // The phase of `generation`, started anew when the connection moved on; under `lock`.
    Phase& PhaseOf(std::uint64_t generation);

    mutable std::mutex lock;
    Phase phase;
    std::shared_ptr<MultiPlayerServices> services;
};

}  // namespace Orvex::MP
