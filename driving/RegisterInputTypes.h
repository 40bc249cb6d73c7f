#pragma once

class TypeRegistry;

namespace Orvex {

// The driving controls' types for scene data: input, steering wheel, cab panel, controls window
// and its control groups.
void RegisterDrivingInputTypes(TypeRegistry& registry);

}  // namespace Orvex
