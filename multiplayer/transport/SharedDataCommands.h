#pragma once
#include "multiplayer/transport/ServerCommand.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Orvex::MP {

class MultiPlayerServices;
class SessionCore;

// The receiving side of shared data: the fifteen "Manager-Data-", "Player-Data-" and
// "GameObject-Data-" commands with "Index", "New", "Change", "Remove" and "Clear", and the deliveries
// that follow the run's last command. The state lives on the core (SharedDataTables).
//
// - The processing thread writes the index tables (under the session lock), caches manager and
//   player changes and looks up the objects and players a change reaches.
// - Everything that writes a store or raises an event runs in steps posted to the main thread, in
//   the order of posting: removals and clears as they are read, the change batches after the run
//   (object data, then each player in the order of first change, then manager data). So within a run
//   a removal or clear reaches the store before the run's changes.
// - References that match nothing (an unknown index, a player not listed, an object not registered)
//   are dropped without a report. An "Index" whose value is not a name and a decimal 32-bit index
//   is a malformed command: it throws, and the dispatcher skips it with one logged error.
class SharedDataCommands {
public:
    // The services layer, which converts the received values (none: changes are dropped); asked for
    // once per run, at the run's first change.
    using ServicesSource = std::function<std::shared_ptr<MultiPlayerServices>()>;

    // One command.
    static void Command(SessionCore& core, const ServerCommand& command, const ServicesSource& services);
    // After the run's last command, also for a run without commands.
    static void RunEnded(SessionCore& core, std::uint64_t generation);
};

}  // namespace Orvex::MP
