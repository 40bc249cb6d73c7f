#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the tween types scene data names: the host, the tween component with its four
// extension kinds and the debugger, their records and enums. Run it through
//   TypeRegistry::Global().Use(Orvex::RegisterAniMateTypes);
void RegisterAniMateTypes(TypeRegistry& registry);

}  // namespace Orvex
