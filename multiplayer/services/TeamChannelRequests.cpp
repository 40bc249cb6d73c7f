/*
 * Queues the team and channel requests and ties the server's answers to callbacks through request
 * ids. The three requests that carry a name share one path, while leaving all channels follows the
 * same steps with a callback of another type. With a callback, the request table gives the id
 * first and the command is queued with it afterwards. The table belongs to the attached session
 * commands, and a disconnect fails what it still holds.
 */
#include "multiplayer/services/TeamChannelRequests.h"

#include "engine/core/Log.h"
#include "multiplayer/transport/MultiPlayer.h"
#include "multiplayer/transport/SessionCommands.h"
#include "multiplayer/transport/SessionCore.h"

namespace Orvex::MP {

namespace {
constexpr const char* NoSession = "No session";

constexpr const char* Disconnected = "Disconnected";

// The request table of the component's session commands, or null when other handlers are attached.
// The first use hooks it to the end of the connection, which fails what is still pending.
SessionRequests* RequestsOf(MultiPlayer& multiPlayer) {
    // Handlers of another class fail this cast just as missing ones do, so both cases return null.
    const auto commands = std::dynamic_pointer_cast<SessionCommands>(multiPlayer.session().core().Handlers());
    if (!commands) return nullptr;
    if (commands->requests.HookOnce()) {
        // The weak pointer keeps the event from holding the commands alive; if they are gone by
        // then, there is no table left to fail.
        multiPlayer.session().OnSessionDisconnect +=
            [weak = std::weak_ptr<SessionCommands>(commands)](SessionInfo, LeaveReason) {
                if (const auto alive = weak.lock()) alive->requests.FailAll(Disconnected);
            };
    }
    return &commands->requests;
}
}  // namespace

void TeamChannelRequests::Named(MultiPlayer& multiPlayer, SessionRequests::Kind kind, const std::string& name,
                                SessionRequests::Callback callback) {
    // Stays 0 without a callback. The table is then not looked up, and the command goes out
    // whichever handlers are attached.
    std::int32_t id = 0;
    if (callback) {
        SessionRequests* requests = RequestsOf(multiPlayer);
        if (requests == nullptr) {
            Log::Error("MultiPlayer", "{0} {1}: no session commands to await the answer",
                       std::string(SessionRequests::RequestCommand(kind)), name);
            // The return after this call means the command is not queued, so the server does not
            // act on a request reported as failed.
            callback(false, name, NoSession);
            return;
        }
        // Must come before the command is queued, so that even a very quick answer finds its
        // callback in place.
        id = requests->Add(kind, name, std::move(callback));
    }
    multiPlayer.session().TcpCommandAdd(std::string(SessionRequests::RequestCommand(kind)), id, name);
}

void TeamChannelRequests::TeamJoin(MultiPlayer& multiPlayer, const std::string& name,
                                   SessionRequests::Callback callback) {
    Named(multiPlayer, SessionRequests::Kind::TeamJoin, name, std::move(callback));
}

void TeamChannelRequests::ChannelJoin(MultiPlayer& multiPlayer, const std::string& name,
                                      SessionRequests::Callback callback) {
    Named(multiPlayer, SessionRequests::Kind::ChannelJoin, name, std::move(callback));
}

void TeamChannelRequests::ChannelLeave(MultiPlayer& multiPlayer, const std::string& name,
                                       SessionRequests::Callback callback) {
    Named(multiPlayer, SessionRequests::Kind::ChannelLeave, name, std::move(callback));
}

void TeamChannelRequests::ChannelLeaveAll(MultiPlayer& multiPlayer,
                                          SessionRequests::LeaveAllCallback callback) {
    std::int32_t id = 0;
    if (callback) {
        SessionRequests* requests = RequestsOf(multiPlayer);
        if (requests == nullptr) {
            Log::Error("MultiPlayer", "Channel-Leave-All: no session commands to await the answer");
            // This callback takes no name, only the outcome and the reason.
            callback(false, NoSession);
            return;
        }
        id = requests->AddLeaveAll(std::move(callback));
    }
    // The zero stands where the other requests send their name.
    multiPlayer.session().TcpCommandAdd("Channel-Leave-All", id, std::int32_t(0));
}

}  // namespace Orvex::MP
