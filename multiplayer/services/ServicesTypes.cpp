#include "multiplayer/services/ServicesTypes.h"

#include "engine/scene/Reflection.h"
#include "multiplayer/services/ServicesClient.h"

namespace Orvex::MP {

void RegisterMultiPlayerServicesTypes(TypeRegistry& registry) {
    registry.Register<ServicesClient>("Orvex.MP.ServicesClient");
}

}  // namespace Orvex::MP
