#pragma once
#include "multiplayer/transport/ServerCommand.h"

#include <string_view>

namespace Orvex::MP {

class SessionCore;
class ServerCommandHandlers;

// The server's command vocabulary: which work each received command name leads to.
//
// - Names are tested in one fixed order and the first match decides; since every name belongs to one
//   row, a lookup by name gives the same answer as the ordered test, at one hash per command.
// - Object-state commands post their step to the main thread, where the object synchronisation
//   applies it; the object test (registered and not destroyed) runs there too, just before the step,
//   since scene objects belong to the main thread.
// - "...-Immediate" markers pair with the value command decoded right after them on the same codec
//   and for the same object, across runs too.
// - A value of the wrong form skips that command with one logged error.
class ServerCommandTable {
public:
    enum class Row : std::uint8_t {
        None,
        NewConnection,
        LatencyTest,
        SyncGameObject,
        SyncPeriod,
        FloatingOriginServer,
        NetworkObjectChange,
        GameObjectNew,
        GameObjectActive,
        PositionLatency,
        Position,
        RotationLatency,
        Rotation,
        ScaleLatency,
        Scale,
        GameObjectDestroy,
        GameObjectNewSetId,
        ManagerCommand,
        GameUpdate,
        PlayerListUpdate,
        JoinPlayer,
        Disconnect,
        LeavePlayer,
        RequestResponse,
        Counter,
        ServerMessage,
        SharedData,
        PingPong,
        RigidbodyState,
        SplineControllerState,
        StateMember,
    };

    // The row a command name matches; None for a name of no row (only the generic events).
    static Row RowOf(std::string_view name);

    // The generic command events ("onCommandByName", "onCommandAll"), then the command's own work.
    static void Route(SessionCore& session, ServerCommandHandlers& handlers, const ServerCommand& command);
    // Hands the run's last batched steps to the main thread; after a run's last command, however the
    // run ended, and before the run's end step.
    static void EndRun(SessionCore& session);
};

}  // namespace Orvex::MP
