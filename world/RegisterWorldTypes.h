#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the world's components and records with their stored names.
void RegisterWorldTypes(TypeRegistry& registry);

}  // namespace Orvex
