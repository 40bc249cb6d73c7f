#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the traffic's components, records and enumerations with their stored names.
void RegisterTrafficTypes(TypeRegistry& registry);

}  // namespace Orvex
