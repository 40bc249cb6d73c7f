#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Rigidbody;
}
namespace VehiclePhysics {
class Vehicle;
}

namespace Orvex {

// The trailer's component while it is coupled to a truck. So far what the truck's driving layer
// reads: the trailer's vehicle and body, its mass, its articulation angle and the load it puts on
// the fifth wheel; the coupling itself comes later.
class TrailerController : public Behaviour {
public:
    Ref<VehiclePhysics::Vehicle> vehicleController;
    Ref<Physics::Rigidbody> body;
    float mass = 0.0f;                 // kg
    float angle = 0.0f;                // articulation angle to the truck
    float truck5wheelPressure = 0.0f;  // load on the truck's fifth wheel

    static void Reflect(TypeBuilder<TrailerController>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
