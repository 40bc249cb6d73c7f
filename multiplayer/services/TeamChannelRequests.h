#pragma once
#include "multiplayer/transport/SessionRequests.h"

#include <string>

namespace Orvex::MP {

class MultiPlayer;

// The requests by which the local player joins a team and joins or leaves channels. Each is queued
// for the next TCP packet with its request id as object id; a given callback is kept under that id
// until the server's answer arrives, and is then called on the thread that processes the answer
// (post engine work to the main thread from it). Any thread.
//
// - Without a callback the id is 0 and no answer is awaited.
// - When the connection ends, every request still waiting is answered (false, name, "Disconnected")
//   on the main thread.
// - A component whose command handlers keep no request table (none attached) calls the callback at
//   once with (false, name, "No session") rather than never.
class TeamChannelRequests {
public:
    static void TeamJoin(MultiPlayer& multiPlayer, const std::string& name,
                         SessionRequests::Callback callback);
    static void ChannelJoin(MultiPlayer& multiPlayer, const std::string& name,
                            SessionRequests::Callback callback);
    static void ChannelLeave(MultiPlayer& multiPlayer, const std::string& name,
                             SessionRequests::Callback callback);
    static void ChannelLeaveAll(MultiPlayer& multiPlayer, SessionRequests::LeaveAllCallback callback);

private:
    static void Named(MultiPlayer& multiPlayer, SessionRequests::Kind kind, const std::string& name,
                      SessionRequests::Callback callback);
};

}  // namespace Orvex::MP
