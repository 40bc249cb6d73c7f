#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace VehiclePhysics {

class Vehicle;

// Makes the vehicle on its object take the driver's steer, brake and handbrake from a base
// vehicle each fixed step (a trailer braking with the truck that pulls it). Added at run time;
// without a base vehicle, or with itself as base, it copies nothing.
class VehicleInputClone : public Behaviour {
public:
    Ref<Vehicle> baseVehicle() const { return base; }
    void SetBaseVehicle(Ref<Vehicle> value) { base = std::move(value); }

    static void Reflect(TypeBuilder<VehicleInputClone>& type);

protected:
    void FixedUpdate() override;

private:
    Ref<Vehicle> base;
    Ref<Vehicle> own;
};

}  // namespace VehiclePhysics
