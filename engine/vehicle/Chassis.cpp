/*
 * Holds the checks for the chassis settings: a setter stores its value only after the range check
 * accepts it, and returns whether it did. Reflection writes through the same setters, so the
 * limits apply there too.
 */
#include "engine/vehicle/Chassis.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Chassis::SetInertiaBias(float value) {
    // The lower limit is above zero because the bias is a factor on the inertia: 0 would cancel
    // it, while 0.01 to 100 shrinks or enlarges it up to a hundredfold.
    if (!Limits::InRange(value, 0.01f, 100.0f, "Chassis.inertiaBias")) return false;
    data.inertiaBias = value;
    return true;
}

bool Chassis::SetLength(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxLength, "Chassis.length")) return false;
    data.length = value;
    return true;
}

bool Chassis::SetDragCoefficient(float value) {
    if (!Limits::InRange(value, 0.0f, 10.0f, "Chassis.dragCoefficient")) return false;
    data.dragCoefficient = value;
    return true;
}

bool Chassis::SetFrontalArea(float value) {
    if (!Limits::InRange(value, 0.0f, 100.0f, "Chassis.frontalArea")) return false;
    data.frontalArea = value;
    return true;
}

void Chassis::Reflect(TypeBuilder<Chassis>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("inertiaBias", &Chassis::inertiaBias, &Chassis::SetInertiaBias, outside)
        .Property("length", &Chassis::length, &Chassis::SetLength, outside)
        .Property("dragCoefficient", &Chassis::dragCoefficient, &Chassis::SetDragCoefficient, outside)
        .Property("frontalArea", &Chassis::frontalArea, &Chassis::SetFrontalArea, outside);
}

}  // namespace VehiclePhysics
