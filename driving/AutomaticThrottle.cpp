/*
 * Writes full throttle, 1.0, into the linked VehicleInput on each Update; without a link it does
 * nothing.
 */
#include "driving/AutomaticThrottle.h"

#include "driving/VehicleInput.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void AutomaticThrottle::Update() {
    if (vehicleInput) vehicleInput->throttle = 1.0f;
}

void AutomaticThrottle::Reflect(TypeBuilder<AutomaticThrottle>& type) {
    type.Base<Behaviour>().Field("vehicleInput", &AutomaticThrottle::vehicleInput);
}

}  // namespace Orvex
