#pragma once

class TypeRegistry;

// Registers the user-interface components, their enums and value records so scene data and
// templates can create them and set their fields. Run once through TypeRegistry::Global().Use.
// The scene types (Behaviour, RectTransform) must be registered first.
void RegisterUiTypes(TypeRegistry& registry);
