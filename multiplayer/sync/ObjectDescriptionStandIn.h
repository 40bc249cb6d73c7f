#pragma once
#include "multiplayer/transport/NetValue.h"

#include <optional>

namespace Orvex::MP {

class NetworkObject;

// The object's description for the server: the new form (every key) or the change form. Nothing
// when the component has no live scene object.
std::optional<OrderedJson> BuildObjectDescription(const NetworkObject& component, bool newForm);

}  // namespace Orvex::MP
