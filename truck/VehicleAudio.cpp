#include "truck/VehicleAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

void VehicleAudio::SetAirHorn() {
    if (!extras.horn) {
        if (const Ref<Transform> horn = transform()->Find("Extras/Horn")) {
            extras.horn = horn->GetComponent<AudioSource>();
            if (const Ref<Transform> end = transform()->Find("Extras/HornEnd")) {
                extras.hornEnd = end->GetComponent<AudioSource>();
                hasHornEnd = true;
            }
        }
    }
    if (extras.horn) extras.horn->clip = AirHornLoop;
    if (extras.hornEnd) extras.hornEnd->clip = AirHornEnd;
}

void VehicleAudio::Extras::Reflect(TypeBuilder<Extras>& type) {
    type.Field("horn", &Extras::horn)
        .Field("hornEnd", &Extras::hornEnd)
        .Field("reverse", &Extras::reverse)
        .Field("blinkerOn", &Extras::blinkerOn)
        .Field("blinkerOff", &Extras::blinkerOff)
        .Field("brakeAir", &Extras::brakeAir)
        .Field("brakeAirClips", &Extras::brakeAirClips)
        .Field("windowOpen", &Extras::windowOpen)
        .Field("windowClose", &Extras::windowClose);
}

void VehicleAudio::Engine::Reflect(TypeBuilder<Engine>& type) {
    type.Field("engineStartStop", &Engine::engineStartStop).Field("engineStartBad", &Engine::engineStartBad);
}

void VehicleAudio::Wheels::Reflect(TypeBuilder<Wheels>& type) {
    type.Field("wheelTurning", &Wheels::wheelTurning);
}

void VehicleAudio::Reflect(TypeBuilder<VehicleAudio>& type) {
    type.Base<Behaviour>()
        .Field("extras", &VehicleAudio::extras)
        .Field("wheels", &VehicleAudio::wheels)
        .Field("engine", &VehicleAudio::engine)
        .Field("hasHornEnd", &VehicleAudio::hasHornEnd)
        .Field("minBumpVolume", &VehicleAudio::minBumpVolume)
        .Field("maxBumpVolume", &VehicleAudio::maxBumpVolume)
        .Field("AirHornLoop", &VehicleAudio::AirHornLoop)
        .Field("AirHornEnd", &VehicleAudio::AirHornEnd);
}

}  // namespace Orvex
