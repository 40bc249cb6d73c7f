#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the game folder's components, records and enumerations (after the scene and
// foundation types):   TypeRegistry::Global().Use(Orvex::RegisterGameFolderTypes);
void RegisterGameFolderTypes(TypeRegistry& registry);

}  // namespace Orvex
