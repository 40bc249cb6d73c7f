/*
 * Names a traffic vehicle's audio links for reflection, the vehicle and its mixer group, in
 * addition to what Behaviour reflects.
 */
#include "traffic/TrafficAudioController.h"

#include "engine/audio/AudioMixer.h"
#include "engine/scene/Reflection.h"
#include "traffic/TrafficVehicleAI.h"

namespace Orvex {

void TrafficAudioController::Reflect(TypeBuilder<TrafficAudioController>& type) {
    type.Base<Behaviour>()
        .Field("trafficVehicleAI", &TrafficAudioController::trafficVehicleAI)
        .Field("audioMixerGroup", &TrafficAudioController::audioMixerGroup);
}

}  // namespace Orvex
