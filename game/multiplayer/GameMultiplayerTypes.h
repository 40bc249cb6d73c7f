#pragma once

class TypeRegistry;

namespace Orvex::MP {

// The multiplayer glue's components.
void RegisterGameMultiplayerTypes(TypeRegistry& registry);

}  // namespace Orvex::MP
