#pragma once
#include "multiplayer/transport/NetValue.h"

#include <cstdint>
#include <string>

namespace Orvex::MP {

class NetworkPackageReader;

// One command as the dispatcher routes it: the codec's current command and where it came from.
// Valid during the routing call only; posted steps copy what they need.
struct ServerCommand {
    const std::string& transport;  // "tcp" or "udp"
    const NetworkPackageReader& codec;
    std::uint64_t generation = 0;  // the connection the run arrived on
    const std::string& name;
    std::int32_t objectId = 0;
    const NetValue& value;
};

}  // namespace Orvex::MP
