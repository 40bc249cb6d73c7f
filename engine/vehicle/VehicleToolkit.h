#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

class Vehicle;

// Telemetry and the engine's start-stop toggle of the vehicle on the same object. Without a
// vehicle every reading is 0 and the toggle does nothing.
class VehicleToolkit : public Behaviour {
public:
    int engagedGear() const;   // < 0 reverse, 0 neutral, > 0 forward
    float engineLoad() const;  // 0 .. 1
    float engineRpm() const;
    float speed() const;       // m/s, negative backwards
    float speedInKph() const;  // km/h, negative backwards
    bool isEngineStarting() const;
    bool isEngineWorking() const;
    void ToggleEngineStartStop();

    static void Reflect(TypeBuilder<VehicleToolkit>& type);

private:
    Vehicle* Target() const;

    mutable Ref<Vehicle> vehicle;  // cache of the vehicle on the same object
};

}  // namespace VehiclePhysics
