#pragma once

class TypeRegistry;

namespace Orvex {

// Registers the garage folder's scene types: the daily reward calendar, the spin wheel, the radio and
// their companions. Nothing is open to mod files or the network.
void RegisterGarageTypes(TypeRegistry& registry);

}  // namespace Orvex
