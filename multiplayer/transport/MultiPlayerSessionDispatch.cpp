#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSession.h"
#include "multiplayer/transport/ServerCommandHandlers.h"
#include "multiplayer/transport/ServerCommandTable.h"

namespace Orvex::MP {

void MultiPlayerSession::CommandProcess(const std::string& connType,
                                        const std::shared_ptr<NetworkPackage>& codec,
                                        std::vector<std::uint8_t> bytes) {
    shared->dispatcher.CommandProcess(
        CommandProcessQueueItem{connType, codec, std::move(bytes), shared->Generation()});
}

void MultiPlayerSession::CommandProcessQuickly(const std::shared_ptr<NetworkPackage>& codec) {
    CommandProcess(codec == owner.udpNetworkPackage ? "udp" : "tcp", codec, {});
}

// One run: decode every command and route each (generic events first); then end the run. A run of
// an earlier connection is dropped unread, and so is the rest of a run once a command (a disconnect
// processed on this thread) has moved the connection on.
void MultiPlayerSession::ProcessRun(const CommandProcessQueueItem& item) {
    SessionCore& core = *shared;
    if (item.generation != core.Generation() || !item.xxxNetworkPackage) return;
    NetworkPackageReader& codec = *item.xxxNetworkPackage;
    const std::shared_ptr<ServerCommandHandlers> handlers = core.Handlers();
    // However the run ends, its batched steps leave before anything of a later run.
    struct EndOfRun {
        SessionCore& core;
        ~EndOfRun() {
            try {
                ServerCommandTable::EndRun(core);
            } catch (...) {
            }
        }
    } endOfRun{core};
    if (codec.ReceiveBegin(item.package)) {
        while (item.generation == core.Generation() && codec.ReceiveParse(false)) {
            if (codec.Receive_Command.empty()) continue;
            const ServerCommand command{item.connType,          codec,
                                        item.generation,        codec.Receive_Command,
                                        codec.Receive_ObjectId, codec.Receive_Data};
            // The generic command events, then the row's own work.
            ServerCommandTable::Route(core, *handlers, command);
        }
    }
    ServerCommandTable::EndRun(core);  // before the run's end step
    if (item.generation == core.Generation()) handlers->RunEnded(core, item.connType, item.generation);
}

}  // namespace Orvex::MP
