/*
 * Registers the MultiPlayerServicesLink component with the type registry under its full namespaced
 * name.
 */
#include "game/multiplayer/GameMultiplayerTypes.h"

#include "engine/scene/Reflection.h"
#include "game/multiplayer/MultiPlayerServicesLink.h"

namespace Orvex::MP {

void RegisterGameMultiplayerTypes(TypeRegistry& registry) {
    registry.Register<MultiPlayerServicesLink>("Orvex.MP.MultiPlayerServicesLink");
}

}  // namespace Orvex::MP
