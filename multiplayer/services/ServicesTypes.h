#pragma once

class TypeRegistry;

namespace Orvex::MP {

// Registers the services folder's components for scene data.
void RegisterMultiPlayerServicesTypes(TypeRegistry& registry);

}  // namespace Orvex::MP
