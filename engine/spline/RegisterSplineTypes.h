#pragma once

class TypeRegistry;

namespace Splines {

// Registers the spline toolkit's components and the follower's enumerations under "Splines.*".
// The follower's members are writable from the network (the synchronisation layer sets them by
// name); nothing is creatable from mod files or the network. Runs the scene and render
// registrations first.
void RegisterSplineTypes(TypeRegistry& registry);

}  // namespace Splines
