#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the orientation components, the layout fitters, the game's widgets and the colour
// picker for scene data (the window types first). Run it through
//   TypeRegistry::Global().Use(Orvex::RegisterWidgetTypes);
void RegisterWidgetTypes(TypeRegistry& registry);

}  // namespace Orvex
