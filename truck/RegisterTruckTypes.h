#pragma once

class TypeRegistry;

namespace Orvex {

// The truck folder's types for scene data and templates, and the truck layer's name.
void RegisterTruckTypes(TypeRegistry& registry);

}  // namespace Orvex
