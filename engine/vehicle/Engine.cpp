#include "engine/vehicle/Engine.h"

#include "engine/scene/Reflection.h"
#include "engine/vehicle/SettingLimits.h"

namespace VehiclePhysics {

bool Engine::SetMaxRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Engine.maxRpm")) return false;
    data.maxRpm = value;
    return true;
}

bool Engine::SetIdleRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Engine.idleRpm")) return false;
    data.idleRpm = value;
    return true;
}

bool Engine::SetIdleRpmTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Engine.idleRpmTorque")) return false;
    data.idleRpmTorque = value;
    return true;
}

bool Engine::SetPeakRpmTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Engine.peakRpmTorque")) return false;
    data.peakRpmTorque = value;
    return true;
}

bool Engine::SetPeakRpm(float value) {
    if (!Limits::InRange(value, 1.0f, Limits::MaxRpm, "Engine.peakRpm")) return false;
    data.peakRpm = value;
    return true;
}

bool Engine::SetMaxFuelPerRevolution(float value) {
    if (!Limits::InRange(value, 0.0f, 1.0f, "Engine.maxFuelPerRevolution")) return false;
    data.maxFuelPerRevolution = value;
    return true;
}

bool Engine::SetInertia(float value) {
    if (!Limits::InRange(value, 0.001f, Limits::MaxInertia, "Engine.inertia")) return false;
    data.inertia = value;
    return true;
}

bool Engine::SetFrictionTorque(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxTorque, "Engine.frictionTorque")) return false;
    data.frictionTorque = value;
    return true;
}

bool Engine::SetStartingTime(float value) {
    if (!Limits::InRange(value, 0.0f, Limits::MaxSeconds, "Engine.startingTime")) return false;
    data.startingTime = value;
    return true;
}

void Engine::Reflect(TypeBuilder<Engine>& type) {
    constexpr Allow outside = Allow::ModsAndNetwork;
    type.Property("maxRpm", &Engine::maxRpm, &Engine::SetMaxRpm, outside)
        .Property("idleRpm", &Engine::idleRpm, &Engine::SetIdleRpm, outside)
        .Property("idleRpmTorque", &Engine::idleRpmTorque, &Engine::SetIdleRpmTorque, outside)
        .Property("peakRpmTorque", &Engine::peakRpmTorque, &Engine::SetPeakRpmTorque, outside)
        .Property("peakRpm", &Engine::peakRpm, &Engine::SetPeakRpm, outside)
        .Property("maxFuelPerRevolution", &Engine::maxFuelPerRevolution, &Engine::SetMaxFuelPerRevolution,
                  outside)
        .Property("inertia", &Engine::inertia, &Engine::SetInertia, outside)
        .Property("frictionTorque", &Engine::frictionTorque, &Engine::SetFrictionTorque, outside)
        .Property("startingTime", &Engine::startingTime, &Engine::SetStartingTime, outside);
}

}  // namespace VehiclePhysics
