/*
 * Passes a horn sound on to the traffic and rolls for a reply. A null truck, traffic role or
 * responder ends a step quietly, and the caller waits out the returned delay before calling
 * Answer.
 */
#include "driving/HornAlert.h"

#include "engine/core/Random.h"
#include "engine/scene/SceneSingleton.h"
#include "game/TrafficPlayerRole.h"
#include "game/TrafficRole.h"
#include "truck/VehicleController.h"

namespace Orvex {

void HornAlert::WarnAhead(const Ref<VehicleController>& truck) {
    if (!truck || !truck->playerInTraffic) return;
    for (const Ref<TrafficVehicleRole>& ahead : truck->playerInTraffic->vehiclesInFront())
        if (ahead) ahead->WarnTrafficVehicleInFront(true);
}

std::optional<float> HornAlert::AnswerDelay() {
    const Ref<TrafficRole> traffic = FindInstance<TrafficRole>();
    // The comparison is strict, so a chance of 0 gives no answer even on a roll of 0.
    if (!traffic || !(Random::Value() < traffic->alertResponseChance())) return std::nullopt;
    return traffic->alertResponseDelay();
}

void HornAlert::Answer(const Ref<VehicleController>& truck) {
    if (!truck || !truck->playerInTraffic) return;
    if (const Ref<TrafficVehicleRole> responder = truck->playerInTraffic->availableResponderForAlert())
        responder->PlayHorn();
}

}  // namespace Orvex
