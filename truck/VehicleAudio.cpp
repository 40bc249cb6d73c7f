/*
 * Registers the sound component's fields by name and puts the air-horn clips on its horn sources.
 * The Reflect functions mirror the nesting of the structs: the component registers its groups, and
 * each group lists its own members, down to single rpm bands and tyre noises. Sources and flags
 * that binding fills are registered beside the authored clips and ranges, so a registered value
 * may be replaced when the truck spawns. SetAirHorn needs no bound truck, as it works only on
 * child objects and clips.
 */
#include "truck/VehicleAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "truck/TrailerAudio.h"

namespace Orvex {

void VehicleAudio::SetAirHorn() {
    // The children are searched only while no horn source is known, so a source that is already
    // set is kept and just gets a new clip.
    if (!extras.horn) {
        if (const Ref<Transform> horn = transform()->Find("Extras/Horn")) {
            extras.horn = horn->GetComponent<AudioSource>();
            // The end sound is looked up inside the horn branch: without an "Extras/Horn" child,
            // "Extras/HornEnd" is not searched here.
            if (const Ref<Transform> end = transform()->Find("Extras/HornEnd")) {
                extras.hornEnd = end->GetComponent<AudioSource>();
                hasHornEnd = true;
            }
        }
    }
    // The clip is stored on the source, not in this component. Bind later looks up the same
    // "Extras/Horn" child, so a clip placed on that child's source before the spawn survives
    // binding. An empty AirHornLoop leaves the source without a clip.
    if (extras.horn) extras.horn->clip = AirHornLoop;
    if (extras.hornEnd) extras.hornEnd->clip = AirHornEnd;
}

// Bind overwrites audioSource with a fresh clone and sets percentage back to 0, so registered
// values for these two last only until the truck binds. The clip and the rpm limits are left as
// they are.
void VehicleAudio::Engine::Data::Reflect(TypeBuilder<Data>& type) {
    type.Field("audioSource", &Data::audioSource)
        .Field("clip", &Data::clip)
        .Field("pitchMultiplier", &Data::pitchMultiplier)
        .Field("pitch", &Data::pitch)
        .Field("minRpm", &Data::minRpm)
        .Field("maxRpm", &Data::maxRpm)
        .Field("volume", &Data::volume)
        .Field("percentage", &Data::percentage);
}

// The type also selects names at binding: it gives the parent object of the band sources and, when
// mixerGroup is empty, the mixer group to look for.
void VehicleAudio::Engine::Sound::Reflect(TypeBuilder<Sound>& type) {
    type.Field("type", &Sound::type)
        .Field("mixerGroup", &Sound::mixerGroup)
        .Field("pitchMultiplier", &Sound::pitchMultiplier)
        .Field("data", &Sound::data);
}

// A curve carries its own gear list, so one curve can serve several gears, for example 1, 2 and 3,
// without being repeated.
void VehicleAudio::Engine::Curve::Reflect(TypeBuilder<Curve>& type) {
    type.Field("curve", &Curve::curve).Field("gears", &Curve::gears);
}

// The clip decides what binding does for the turbo and the engine brake: with one, source and
// isActive are set from a new clone; without one, both keep the values they had.
void VehicleAudio::Engine::OtherSound::Reflect(TypeBuilder<OtherSound>& type) {
    type.Field("source", &OtherSound::source)
        .Field("clip", &OtherSound::clip)
        .Field("maxVolume", &OtherSound::maxVolume)
        .Field("mixerGroup", &OtherSound::mixerGroup)
        .Field("isActive", &OtherSound::isActive);
}

// An entry has a clip and an rpm range but no source, because the entries share the single
// Engine::turboRelease source.
void VehicleAudio::Engine::TurboRelease::Reflect(TypeBuilder<TurboRelease>& type) {
    type.Field("clip", &TurboRelease::clip)
        .Field("minRpm", &TurboRelease::minRpm)
        .Field("maxRpm", &TurboRelease::maxRpm);
}

// Binding replaces engineStartStop and retarderSource unconditionally, but turboRelease and
// hasTurboRelease only when turboReleaseClips has entries. The string is the registered name and
// is separate from the C++ member name, so renaming a member does not require changing its string.
void VehicleAudio::Engine::Reflect(TypeBuilder<Engine>& type) {
    type.Field("sounds", &Engine::sounds)
        .Field("dropUnloadVolumeOnIdle", &Engine::dropUnloadVolumeOnIdle)
        .Field("useCurves", &Engine::useCurves)
        .Field("curves", &Engine::curves)
        .Field("engineStart", &Engine::engineStart)
        .Field("engineStartBad", &Engine::engineStartBad)
        .Field("engineStop", &Engine::engineStop)
        .Field("turboReleaseClips", &Engine::turboReleaseClips)
        .Field("turboRelease", &Engine::turboRelease)
        .Field("retarderSource", &Engine::retarderSource)
        .Field("engineStartStop", &Engine::engineStartStop)
        .Field("retarder", &Engine::retarder)
        .Field("hasTurboRelease", &Engine::hasTurboRelease)
        .Field("engineBrake", &Engine::engineBrake)
        .Field("turbo", &Engine::turbo)
        .Field("rpmMultiplier", &Engine::rpmMultiplier)
        .Field("minRpm", &Engine::minRpm)
        .Field("maxRpm", &Engine::maxRpm);
}

// The sources here are filled in different ways. The shaft and the two window sounds are cloned,
// and the window clones take their clips from the sources registered here. The air, horn, blinker,
// brake, rain and reverse sources are looked up among the children. The wiper is looked up in
// Awake, and only if it is still empty.
void VehicleAudio::Extras::Reflect(TypeBuilder<Extras>& type) {
    type.Field("shaftClip", &Extras::shaftClip)
        .Field("shaft", &Extras::shaft)
        .Field("hasShaft", &Extras::hasShaft)
        .Field("gearAir", &Extras::gearAir)
        .Field("gearAirClips", &Extras::gearAirClips)
        .Field("brakeAir", &Extras::brakeAir)
        .Field("brakeAirClips", &Extras::brakeAirClips)
        .Field("dryer", &Extras::dryer)
        .Field("dryerClips", &Extras::dryerClips)
        .Field("randomAir", &Extras::randomAir)
        .Field("randomAirClips", &Extras::randomAirClips)
        .Field("brakeDisk", &Extras::brakeDisk)
        .Field("horn", &Extras::horn)
        .Field("hornEnd", &Extras::hornEnd)
        .Field("reverse", &Extras::reverse)
        .Field("blinkerOn", &Extras::blinkerOn)
        .Field("blinkerOff", &Extras::blinkerOff)
        .Field("wiper", &Extras::wiper)
        .Field("interiorRain", &Extras::interiorRain)
        .Field("windowOpen", &Extras::windowOpen)
        .Field("windowClose", &Extras::windowClose);
}

// Bind gives each entry its own source, numbered by its place in the list, so reordering the
// entries changes the object names.
void VehicleAudio::TireNoise::Reflect(TypeBuilder<TireNoise>& type) {
    type.Field("audioSource", &TireNoise::audioSource)
        .Field("clip", &TireNoise::clip)
        .Field("minSpeed", &TireNoise::minSpeed)
        .Field("maxSpeed", &TireNoise::maxSpeed);
}

// Only the tireNoises entries get sources from Bind. The skid, off-road and wheelTurning sources
// are not touched there and keep what they were given.
void VehicleAudio::Wheels::Reflect(TypeBuilder<Wheels>& type) {
    type.Field("skidAudioSource", &Wheels::skidAudioSource)
        .Field("skidMinSlip", &Wheels::skidMinSlip)
        .Field("skidMaxSlip", &Wheels::skidMaxSlip)
        .Field("skidMinPitch", &Wheels::skidMinPitch)
        .Field("skidMaxPitch", &Wheels::skidMaxPitch)
        .Field("skidMaxVolume", &Wheels::skidMaxVolume)
        .Field("offroadAudioSource", &Wheels::offroadAudioSource)
        .Field("offroadMinSpeed", &Wheels::offroadMinSpeed)
        .Field("offroadMaxSpeed", &Wheels::offroadMaxSpeed)
        .Field("offroadMinPitch", &Wheels::offroadMinPitch)
        .Field("offroadMaxPitch", &Wheels::offroadMaxPitch)
        .Field("offroadMinVolume", &Wheels::offroadMinVolume)
        .Field("offroadMaxVolume", &Wheels::offroadMaxVolume)
        .Field("wheelTurning", &Wheels::wheelTurning)
        .Field("bumpAudioClip", &Wheels::bumpAudioClip)
        .Field("bumpMinForceDelta", &Wheels::bumpMinForceDelta)
        .Field("bumpMaxForceDelta", &Wheels::bumpMaxForceDelta)
        .Field("tireNoises", &Wheels::tireNoises);
}

// Holds clips and ranges but no source. The two random values are registered apart from the
// minimum and maximum, so they can be tuned without moving the range.
void VehicleAudio::Impacts::Reflect(TypeBuilder<Impacts>& type) {
    type.Field("hardImpactAudioClip", &Impacts::hardImpactAudioClip)
        .Field("softImpactAudioClip", &Impacts::softImpactAudioClip)
        .Field("minSpeed", &Impacts::minSpeed)
        .Field("maxSpeed", &Impacts::maxSpeed)
        .Field("minPitch", &Impacts::minPitch)
        .Field("maxPitch", &Impacts::maxPitch)
        .Field("randomPitch", &Impacts::randomPitch)
        .Field("minVolume", &Impacts::minVolume)
        .Field("maxVolume", &Impacts::maxVolume)
        .Field("randomVolume", &Impacts::randomVolume);
}

// Bind leaves both drag sources as they are. The scratch limits are registered, while the time of
// the last scratch is run-time state and is not.
void VehicleAudio::Drags::Reflect(TypeBuilder<Drags>& type) {
    type.Field("hardDragAudioSource", &Drags::hardDragAudioSource)
        .Field("softDragAudioSource", &Drags::softDragAudioSource)
        .Field("minSpeed", &Drags::minSpeed)
        .Field("maxSpeed", &Drags::maxSpeed)
        .Field("minPitch", &Drags::minPitch)
        .Field("maxPitch", &Drags::maxPitch)
        .Field("minVolume", &Drags::minVolume)
        .Field("maxVolume", &Drags::maxVolume)
        .Field("scratchAudioClip", &Drags::scratchAudioClip)
        .Field("scratchRandomThreshold", &Drags::scratchRandomThreshold)
        .Field("scratchMinSpeed", &Drags::scratchMinSpeed)
        .Field("scratchMinInterval", &Drags::scratchMinInterval)
        .Field("scratchMinPitch", &Drags::scratchMinPitch)
        .Field("scratchMaxPitch", &Drags::scratchMaxPitch)
        .Field("scratchMinVolume", &Drags::scratchMinVolume)
        .Field("scratchMaxVolume", &Drags::scratchMaxVolume);
}

// There is a maximum volume but no minimum, unlike the drag and off-road ranges.
void VehicleAudio::Wind::Reflect(TypeBuilder<Wind>& type) {
    type.Field("windAudioSource", &Wind::windAudioSource)
        .Field("minSpeed", &Wind::minSpeed)
        .Field("maxSpeed", &Wind::maxSpeed)
        .Field("minPitch", &Wind::minPitch)
        .Field("maxPitch", &Wind::maxPitch)
        .Field("maxVolume", &Wind::maxVolume);
}

// Registers the authored groups and tuning values on top of those of Behaviour. The truck, its
// vehicle, the input, the template source and the values copied on each tick are left out, because
// they belong to one spawn and are found or computed again. A new tuning member has to be added
// here to be registered; a new per-tick member does not.
void VehicleAudio::Reflect(TypeBuilder<VehicleAudio>& type) {
    type.Base<Behaviour>()
        .Field("mixer", &VehicleAudio::mixer)
        .Field("engine", &VehicleAudio::engine)
        .Field("extras", &VehicleAudio::extras)
        .Field("wheels", &VehicleAudio::wheels)
        .Field("impacts", &VehicleAudio::impacts)
        .Field("drags", &VehicleAudio::drags)
        .Field("wind", &VehicleAudio::wind)
        .Field("hasHornEnd", &VehicleAudio::hasHornEnd)
        .Field("minBumpVolume", &VehicleAudio::minBumpVolume)
        .Field("maxBumpVolume", &VehicleAudio::maxBumpVolume)
        .Field("AirHornLoop", &VehicleAudio::AirHornLoop)
        .Field("AirHornEnd", &VehicleAudio::AirHornEnd)
        .Field("skidRatioChangeRate", &VehicleAudio::skidRatioChangeRate)
        .Field("offroadSpeedChangeRate", &VehicleAudio::offroadSpeedChangeRate)
        .Field("offroadCutoutSpeed", &VehicleAudio::offroadCutoutSpeed)
        .Field("dragCutoutSpeed", &VehicleAudio::dragCutoutSpeed)
        .Field("defTireNoisePitch", &VehicleAudio::defTireNoisePitch)
        .Field("maxTireNoiseVolInterior", &VehicleAudio::maxTireNoiseVolInterior)
        .Field("maxTireNoisePitch", &VehicleAudio::maxTireNoisePitch)
        .Field("maxTireNoiseVol", &VehicleAudio::maxTireNoiseVol);
}

}  // namespace Orvex
