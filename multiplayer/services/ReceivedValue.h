#pragma once
#include "multiplayer/transport/NetValue.h"

#include <optional>

namespace Orvex::MP {

class NetworkPackageReader;

// The value of the command a codec has just decoded, copied out of its typed fields by the received
// type name, so later commands decoded into the same fields never change it. The thread reading the
// codec.
class ReceivedValue {
public:
    // Scalars, texts and vectors as themselves; arrays as a new array of the received element count
    // (never more than the field holds); JSON values and engine objects as received. Nothing for a
    // type name outside the packet format's table.
    static std::optional<NetValue> Read(const NetworkPackageReader& codec);
};

}  // namespace Orvex::MP
