#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the window framework's types for scene data: windows, managers, views, the back
// button, reference tables and dialogs. Run it through
//   TypeRegistry::Global().Use(Orvex::RegisterWindowTypes);
void RegisterWindowTypes(TypeRegistry& registry);

}  // namespace Orvex
