#pragma once
#include "multiplayer/transport/Session.h"

namespace Orvex::MP {

// The joined session: a session with the hash of the connect reply.
struct SessionInfo : Session {
    std::string hash;
};

}  // namespace Orvex::MP
