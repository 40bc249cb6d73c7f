/*
 * Exposes the trafficVehicleAI reference to reflection under its own name, on top of what
 * Behaviour registers.
 */
#include "traffic/TrafficVehicleAIReferencer.h"

#include "engine/scene/Reflection.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

void TrafficVehicleAIReferencer::Reflect(TypeBuilder<TrafficVehicleAIReferencer>& type) {
    type.Base<Behaviour>().Field("trafficVehicleAI", &TrafficVehicleAIReferencer::trafficVehicleAI);
}

}  // namespace Orvex
