// The server's answers to the team and channel requests.
#include "engine/core/Log.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/MultiPlayerSync.h"
#include "multiplayer/transport/NetworkPackageReader.h"
#include "multiplayer/transport/SessionCommands.h"
#include "multiplayer/transport/SessionCore.h"

namespace Orvex::MP {

void SessionCommands::RequestResponse(SessionCore& session, const ServerCommand& command) {
    const auto kind = SessionRequests::KindOfResponse(command.name);
    if (!kind) return;
    std::optional<SessionRequests::Pending> pending = requests.Take(*kind, command.objectId);
    if (!pending) return;  // not asked, or answered already
    const bool* flag = std::get_if<bool>(&command.value);
    const bool ok = flag != nullptr && *flag;
    // A failure's reason is the last text decoded on this codec: the answer's own value when it is
    // a text.
    const std::string error = ok ? std::string() : command.codec.ReceiveVariable_string;
    // Called here, on the processing thread, with no lock held; a callback that touches engine
    // objects posts that work to the main thread itself.
    if (pending->leaveAll)
        pending->leaveAll(ok, error);
    else if (pending->callback)
        pending->callback(ok, pending->name, error);
    session.Post(command.generation, [](MultiPlayer& mp) {
        if (const auto& sync = mp.sync()) sync->CheckGameParameters();
    });
}

}  // namespace Orvex::MP
