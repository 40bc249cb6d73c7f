#pragma once

class TypeRegistry;

namespace Orvex::MP {

// Registers the synchronisation's components, records and enumerations.
void RegisterMultiPlayerSyncTypes(TypeRegistry& registry);

}  // namespace Orvex::MP
