#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class AudioMixerGroup;

namespace Orvex {

class TrafficVehicleAI;

// The sounds of one traffic vehicle: the vehicle it serves and the mixer group it plays to. The
// vehicles' asset set-up wires it; the engine, pass-by and horn sounds come with the traffic audio.
class TrafficAudioController : public Behaviour {
public:
    TrafficAudioController() { SetFrameSteps(FrameSteps::None); }
    Ref<TrafficVehicleAI> trafficVehicleAI;
    Ref<AudioMixerGroup> audioMixerGroup;

    static void Reflect(TypeBuilder<TrafficAudioController>& type);
};

}  // namespace Orvex
