/*
 * Default behaviour for commands without an installed service: five handlers do nothing and two
 * probes echo their value. LatencyTest replies over UDP with object id 0 and the generation the
 * command came with, while PingPong only queues its reply, which leaves with a later drain of
 * tcpQueue.
 */
#include "multiplayer/transport/ServerCommandHandlers.h"

#include "multiplayer/transport/SessionCore.h"

namespace Orvex::MP {

void ServerCommandHandlers::SessionCommand(SessionCore&, const ServerCommand&) {}
void ServerCommandHandlers::SharedDataCommand(SessionCore&, const ServerCommand&) {}
void ServerCommandHandlers::ServerMessageCommand(SessionCore&, const ServerCommand&) {}
void ServerCommandHandlers::StateMemberCommand(SessionCore&, const ServerCommand&) {}
void ServerCommandHandlers::RunEnded(SessionCore&, const std::string&, std::uint64_t) {}

void ServerCommandHandlers::LatencyTest(SessionCore& session, const ServerCommand& command,
                                        std::int32_t value) {
    session.QuickSend(SessionCore::Transport::Udp, command.generation, "Latency-Test", 0, value);
}

void ServerCommandHandlers::PingPong(SessionCore& session, const ServerCommand& command, float value) {
    session.tcpQueue.Add("PingPong", command.objectId, value);
}

}  // namespace Orvex::MP
