#pragma once
#include "multiplayer/transport/NetValue.h"

#include <nlohmann/json.hpp>

#include <optional>

namespace Orvex::MP {

class MultiPlayer;

// A server's call of a method by name on a scene object ("Send-Message-Broadcast-Message").
//
// - Default deny: a class is found only when the registry marks it for the network, and a method
//   only when it is marked so too; the receivers of the call are the target's components (and, for
//   "BroadcastMessage", its active descendants') whose registered type has such a method of that
//   name. The empty class name stands for the component's own class.
// - Arguments convert through the registry from network input; a script text is never run: a
//   request for a method with parameters that carries one is dropped without an answer.
// Main thread.
class ServerMethodCall {
public:
    // The answer to send back (true, or the failure's text), or nothing for a dropped request.
    static std::optional<NetValue> Run(MultiPlayer& mp, const nlohmann::json& request);
};

}  // namespace Orvex::MP
