/*
 * Checks and stores the settings of one wheel. Each setter tests its value before writing, so a
 * refused one leaves the old setting whole. The wheel set reads the settings afresh in each step
 * and divides by some values derived from them, so the lower limits matter to its arithmetic.
 */
#include "engine/vehicle/VehicleWheel.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {
namespace {
// Upper limit for both the spring rate and the damper rate.
constexpr float MaxSpring = 1.0e8f;
}  // namespace

bool VehicleWheel::SetRadius(float value) {
    // Must stay above zero: the wheel set divides by the inertia, mass x radius^2 / 2. The
    // smallest radius and mass allowed give 0.5 x 1 x 0.05^2 = 0.00125 kg m^2.
    if (!Limits::InRange(value, 0.05f, 5.0f, "VehicleWheel.radius")) return false;
    data.radius = value;
    return true;
}

bool VehicleWheel::SetMass(float value) {
    if (!Limits::InRange(value, 1.0f, 5000.0f, "VehicleWheel.mass")) return false;
    data.mass = value;
    return true;
}

bool VehicleWheel::SetSpringRate(float value) {
    if (!Limits::InRange(value, 0.0f, MaxSpring, "VehicleWheel.springRate")) return false;
    data.springRate = value;
    return true;
}

bool VehicleWheel::SetDamperRate(float value) {
    if (!Limits::InRange(value, 0.0f, MaxSpring, "VehicleWheel.damperRate")) return false;
    data.damperRate = value;
    return true;
}

bool VehicleWheel::SetSuspensionDistance(float value) {
    // The ground ray is this travel plus the radius long: 0.25 + 0.5 = 0.75 m with the defaults.
    // With zero travel, any compression already meets the bump stop.
    if (!Limits::InRange(value, 0.0f, 5.0f, "VehicleWheel.suspensionDistance")) return false;
    data.suspensionDistance = value;
    return true;
}

bool VehicleWheel::SetSuspensionAnchor(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "VehicleWheel.suspensionAnchor")) return false;
    data.suspensionAnchor = value;
    return true;
}

bool VehicleWheel::SetCenterOffset(Vector3 value) {
    // The components are tested first because a NaN magnitude would compare false with the limit
    // and pass.
    if (!std::isfinite(value.x) || !std::isfinite(value.y) || !std::isfinite(value.z) ||
        value.Magnitude() > Limits::MaxLength) {
        Log::Error("Vehicle", "VehicleWheel.centerOffset refused: not a finite offset within {0} m",
                   Limits::MaxLength);
        return false;
    }
    data.centerOffset = value;
    return true;
}

bool VehicleWheel::SetMaxSteerAngle(float value) {
    // The angle has no sign of its own; the steer input, -1 to 1, gives the side. Half steer at
    // the default 35 degrees turns the wheel 17.5.
    if (!Limits::InRange(value, 0.0f, 89.0f, "VehicleWheel.maxSteerAngle")) return false;
    data.maxSteerAngle = value;
    return true;
}

bool VehicleWheel::SetTyre(const Tyre& value) {
    if (!value.Valid()) return false;
    data.tyre = value;
    return true;
}

void VehicleWheel::Reflect(TypeBuilder<VehicleWheel>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    // The tyre is read and written as a whole: the getter returns a copy, so changing one field
    // means setting the full tyre again. Its setter drops the result, so the writer is not told of
    // a refusal.
    type.Base<Behaviour>()
        .Property("radius", &VehicleWheel::radius, &VehicleWheel::SetRadius, outside)
        .Property("mass", &VehicleWheel::mass, &VehicleWheel::SetMass, outside)
        .Property("springRate", &VehicleWheel::springRate, &VehicleWheel::SetSpringRate, outside)
        .Property("damperRate", &VehicleWheel::damperRate, &VehicleWheel::SetDamperRate, outside)
        .Property("suspensionDistance", &VehicleWheel::suspensionDistance,
                  &VehicleWheel::SetSuspensionDistance, outside)
        .Property("suspensionAnchor", &VehicleWheel::suspensionAnchor, &VehicleWheel::SetSuspensionAnchor,
                  outside)
        .Property("centerOffset", &VehicleWheel::centerOffset, &VehicleWheel::SetCenterOffset, outside)
        .Property("maxSteerAngle", &VehicleWheel::maxSteerAngle, &VehicleWheel::SetMaxSteerAngle, outside)
        .Property(
            "tyre", [](VehicleWheel& w) { return w.data.tyre; },
            [](VehicleWheel& w, const Tyre& value) { (void)w.SetTyre(value); }, outside)
        .Allow(Allow::Mods);
}

}  // namespace VehiclePhysics
