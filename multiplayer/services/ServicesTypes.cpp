/*
 * Registers the services client and the data store client with the type registry under the
 * qualified names that scene data uses.
 */
#include "multiplayer/services/ServicesTypes.h"

#include "engine/scene/Reflection.h"
#include "multiplayer/services/DataStoreClient.h"
#include "multiplayer/services/ServicesClient.h"

namespace Orvex::MP {

void RegisterMultiPlayerServicesTypes(TypeRegistry& registry) {
    registry.Register<ServicesClient>("Orvex.MP.ServicesClient");
    registry.Register<DataStoreClient>("Orvex.MP.DataStoreClient");
}

}  // namespace Orvex::MP
