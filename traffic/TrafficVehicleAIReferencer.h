#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class TrafficVehicleAI;

// Sits on each collider object of a traffic vehicle and names the vehicle's driver, so that a
// trigger that meets the collider finds the driver.
class TrafficVehicleAIReferencer : public Behaviour {
public:
    TrafficVehicleAIReferencer() { SetFrameSteps(FrameSteps::None); }
    Ref<TrafficVehicleAI> trafficVehicleAI;

    static void Reflect(TypeBuilder<TrafficVehicleAIReferencer>& type);
};

}  // namespace Orvex
