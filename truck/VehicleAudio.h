#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;

namespace Orvex {

class TrailerAudio;

// The truck's sound object (child "Sound"). So far only the horn switch the assembly uses for a
// bar-mounted air horn; engine and cab sounds come later.
class VehicleAudio : public Behaviour {
public:
    struct Extras {
        Ref<AudioSource> horn;
        Ref<AudioSource> hornEnd;
        Ref<AudioSource> reverse;  // the reverse beeper
        // Each blinker source plays when enabled: the cab panel enables one per blink phase.
        Ref<AudioSource> blinkerOn;
        Ref<AudioSource> blinkerOff;
        Ref<AudioSource> brakeAir;  // the air brake, given the first of brakeAirClips when it has none
        std::vector<Ref<AudioClip>> brakeAirClips;
        Ref<AudioSource> windowOpen;
        Ref<AudioSource> windowClose;
        static void Reflect(TypeBuilder<Extras>& type);
    };

    struct Engine {
        Ref<AudioSource> engineStartStop;
        Ref<AudioClip> engineStartBad;  // a start refused (no fuel, wrecked)
        static void Reflect(TypeBuilder<Engine>& type);
    };

    struct Wheels {
        Ref<AudioSource> wheelTurning;  // the steering wheel turning at walking pace
        static void Reflect(TypeBuilder<Wheels>& type);
    };

    Extras extras;
    Wheels wheels;
    Engine engine;
    bool hasHornEnd = false;
    // Volume range of the wheel-bump sounds; silent at the truck's start until the wheels settle.
    float minBumpVolume = 0.2f;
    float maxBumpVolume = 0.7f;
    Ref<AudioClip> AirHornLoop;
    Ref<AudioClip> AirHornEnd;
    // The coupled trailer's sounds, empty without one.
    Ref<TrailerAudio> trailerAudio;
    bool hasTrailer = false;

    // Switches the horn to the air horn: the horn (and horn end) sources are taken from the
    // children "Extras/Horn" and "Extras/HornEnd" when not set, then get the air-horn clips.
    void SetAirHorn();

    static void Reflect(TypeBuilder<VehicleAudio>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
