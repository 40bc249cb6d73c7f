/*
 * Fills a type registry with what the spline components need to be described by name. The scene
 * and render registrations run first, then the follower's enumerations, then the components.
 * Enumeration values come from the tables in FollowerEnums, so a new value added to a table is
 * registered without a change here, while a new table or component needs its own line.
 */
#include "engine/spline/RegisterSplineTypes.h"

#include <string>

#include "engine/render/RenderTypes.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineConnection.h"
#include "engine/spline/SplineControlPoint.h"
#include "engine/spline/SplineFollower.h"
#include "engine/spline/SplineFollowerEnums.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineProcessor.h"
#include "engine/spline/SplineRenderer.h"

using namespace Splines;

namespace {

// Taking the table as an array reference lets the compiler deduce both the enumeration and its
// length, so no count can fall out of step with the entries. The "Splines." prefix is added here,
// and callers pass the bare name.
template <class E, std::size_t N>
void RegisterEnum(TypeRegistry& registry, const char* name, const EnumEntry<E> (&entries)[N],
                  bool flags = false) {
    auto builder = registry.Enum<E>(std::string("Splines.") + name);
    for (const EnumEntry<E>& entry : entries) builder.Value(std::string(entry.name), entry.value);
    if (flags) builder.Flags();
}

}  // namespace

void Splines::RegisterSplineTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Use(RegisterRenderTypes);

    RegisterEnum(registry, "UpdateMethod", FollowerEnums::UpdateMethods);
    RegisterEnum(registry, "FollowTarget", FollowerEnums::FollowTargets);
    RegisterEnum(registry, "PositionMode", FollowerEnums::PositionModes);
    RegisterEnum(registry, "MoveMode", FollowerEnums::MoveModes);
    RegisterEnum(registry, "MovementDirection", FollowerEnums::MovementDirections);
    RegisterEnum(registry, "ClampMode", FollowerEnums::ClampModes);
    // The only enumeration here registered as flags, through the last argument; the others keep
    // the default of false.
    RegisterEnum(registry, "MotionConstraints", FollowerEnums::MotionConstraintSets, true);
    RegisterEnum(registry, "ConnectionBehavior", FollowerEnums::ConnectionBehaviors);
    RegisterEnum(registry, "OrientationMode", FollowerEnums::OrientationModes);
    RegisterEnum(registry, "OrientationAxis", FollowerEnums::OrientationAxes);

    registry.Register<Spline>("Splines.Spline");
    registry.Register<SplineControlPoint>("Splines.SplineControlPoint");
    registry.Register<SplineConnection>("Splines.SplineConnection");
    registry.Register<SplineManager>("Splines.SplineManager");
    registry.Register<SplineProcessor>("Splines.SplineProcessor");
    registry.Register<SplineRenderer>("Splines.SplineRenderer");
    registry.Register<SplineFollower>("Splines.SplineFollower");
}
