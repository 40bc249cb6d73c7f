#pragma once

class TypeRegistry;

namespace Orvex {

// The driving folder's types for scene data and templates.
void RegisterDrivingTypes(TypeRegistry& registry);

}  // namespace Orvex
