#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the stat records and the stat row widget (after the scene types):
//   TypeRegistry::Global().Use(Orvex::RegisterStatTypes);
void RegisterStatTypes(TypeRegistry& registry);

}  // namespace Orvex
