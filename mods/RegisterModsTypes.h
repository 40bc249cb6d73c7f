#pragma once

class TypeRegistry;

namespace Orvex {

// The mod serializer component and its configuration records and enums, for scene data.
void RegisterModsTypes(TypeRegistry& registry);

}  // namespace Orvex
