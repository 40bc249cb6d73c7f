#pragma once
#include <string>
#include <vector>

#include "engine/core/AnimationCurve.h"
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
class AudioSource;

namespace VehiclePhysics {
class Vehicle;
}

namespace Orvex {

class DrivingInputRole;
class TrailerAudio;
class VehicleController;

// The player's truck's sounds (the truck's child "Sound", from the model's sound template). On the
// spawn of the truck it belongs to it clones its sources from the template source
// "AudioClipTemplate"; then, on a 0.06 s tick while that truck is the current player, it layers the
// engine loops per sound type in cross-fading rpm bands, drives the mixer's group levels (dB) and
// plays the air and mechanical extras, the tyre, bump, drag, impact and wind sounds.
// Every blend below is x += (t - x) x clamp01(rate x frame time), with the frame time of the frame
// the tick runs in.
class VehicleAudio : public Behaviour {
public:
    struct Engine {
        enum class Type { Load = 0, Unload = 1, Exhaust = 2, NoFuel = 3 };
        // One rpm band of a sound type.
        struct Data {
            Ref<AudioSource> audioSource;  // created at binding
            Ref<AudioClip> clip;
            float pitchMultiplier = 0.0f;  // 0: none
            int pitch = 0;                 // the rpm at which the clip plays at its natural pitch
            int minRpm = 0;
            int maxRpm = 0;
            float volume = 1.0f;
            float percentage = 0.0f;  // the current fade factor
            static void Reflect(TypeBuilder<Data>& type);
        };
        struct Sound {
            Type type = Type::Load;
            Ref<AudioMixerGroup> mixerGroup;
            float pitchMultiplier = 1.0f;
            std::vector<Data> data;  // ascending rpm bands
            static void Reflect(TypeBuilder<Sound>& type);
        };
        // Maps normalised rpm to normalised sound rpm for the listed gears.
        struct Curve {
            AnimationCurve curve;
            std::vector<int> gears;
            static void Reflect(TypeBuilder<Curve>& type);
        };
        struct OtherSound {
            Ref<AudioSource> source;  // created at binding
            Ref<AudioClip> clip;
            float maxVolume = 1.0f;
            Ref<AudioMixerGroup> mixerGroup;
            bool isActive = false;
            static void Reflect(TypeBuilder<OtherSound>& type);
        };
        struct TurboRelease {
            Ref<AudioClip> clip;
            int minRpm = 0;
            int maxRpm = 0;
            static void Reflect(TypeBuilder<TurboRelease>& type);
        };

        std::vector<Sound> sounds;
        bool dropUnloadVolumeOnIdle = false;
        bool useCurves = true;
        std::vector<Curve> curves;
        Ref<AudioClip> engineStart;
        Ref<AudioClip> engineStartBad;
        Ref<AudioClip> engineStop;
        std::vector<TurboRelease> turboReleaseClips;
        Ref<AudioSource> turboRelease;
        Ref<AudioSource> retarderSource;
        Ref<AudioSource> engineStartStop;
        Ref<AudioClip> retarder;
        bool hasTurboRelease = false;
        OtherSound engineBrake;
        OtherSound turbo;
        float rpmMultiplier = 0.15f;  // band widening
        float minRpm = 550.0f;
        float maxRpm = 2500.0f;
        static void Reflect(TypeBuilder<Engine>& type);
    };

    struct Extras {
        Ref<AudioClip> shaftClip;
        Ref<AudioSource> shaft;
        bool hasShaft = false;
        Ref<AudioSource> gearAir;
        std::vector<Ref<AudioClip>> gearAirClips;
        Ref<AudioSource> brakeAir;
        std::vector<Ref<AudioClip>> brakeAirClips;
        Ref<AudioSource> dryer;
        std::vector<Ref<AudioClip>> dryerClips;
        Ref<AudioSource> randomAir;
        std::vector<Ref<AudioClip>> randomAirClips;
        Ref<AudioSource> brakeDisk;
        Ref<AudioSource> horn;
        Ref<AudioSource> hornEnd;
        Ref<AudioSource> reverse;  // the reverse beeper
        Ref<AudioSource> blinkerOn;
        Ref<AudioSource> blinkerOff;
        Ref<AudioSource> wiper;
        Ref<AudioSource> interiorRain;
        Ref<AudioSource> windowOpen;
        Ref<AudioSource> windowClose;
        static void Reflect(TypeBuilder<Extras>& type);
    };

    struct TireNoise {
        Ref<AudioSource> audioSource;  // created at binding under "Other/TireNoise"
        Ref<AudioClip> clip;
        int minSpeed = 0;  // km/h
        int maxSpeed = 0;
        static void Reflect(TypeBuilder<TireNoise>& type);
    };

    struct Wheels {
        Ref<AudioSource> skidAudioSource;
        float skidMinSlip = 2.0f, skidMaxSlip = 7.0f;
        float skidMinPitch = 0.9f, skidMaxPitch = 0.8f, skidMaxVolume = 0.75f;
        Ref<AudioSource> offroadAudioSource;
        float offroadMinSpeed = 1.0f, offroadMaxSpeed = 20.0f;
        float offroadMinPitch = 0.3f, offroadMaxPitch = 2.5f;
        float offroadMinVolume = 0.3f, offroadMaxVolume = 0.6f;
        Ref<AudioSource> wheelTurning;  // the steering wheel turning at walking pace
        Ref<AudioClip> bumpAudioClip;
        float bumpMinForceDelta = 2000.0f, bumpMaxForceDelta = 18000.0f;
        std::vector<TireNoise> tireNoises;
        static void Reflect(TypeBuilder<Wheels>& type);
    };

    struct Impacts {
        Ref<AudioClip> hardImpactAudioClip;
        Ref<AudioClip> softImpactAudioClip;
        float minSpeed = 0.1f, maxSpeed = 10.0f;
        float minPitch = 0.3f, maxPitch = 0.6f, randomPitch = 0.2f;
        float minVolume = 0.7f, maxVolume = 1.0f, randomVolume = 0.2f;
        static void Reflect(TypeBuilder<Impacts>& type);
    };

    struct Drags {
        Ref<AudioSource> hardDragAudioSource;
        Ref<AudioSource> softDragAudioSource;
        float minSpeed = 2.0f, maxSpeed = 20.0f;
        float minPitch = 0.6f, maxPitch = 0.8f;
        float minVolume = 0.8f, maxVolume = 1.0f;
        Ref<AudioClip> scratchAudioClip;
        float scratchRandomThreshold = 0.02f, scratchMinSpeed = 2.0f, scratchMinInterval = 0.2f;
        float scratchMinPitch = 0.7f, scratchMaxPitch = 1.1f;
        float scratchMinVolume = 0.9f, scratchMaxVolume = 1.0f;
        static void Reflect(TypeBuilder<Drags>& type);
    };

    struct Wind {
        Ref<AudioSource> windAudioSource;
        float minSpeed = 3.0f, maxSpeed = 30.0f;
        float minPitch = 0.5f, maxPitch = 1.0f, maxVolume = 0.5f;
        static void Reflect(TypeBuilder<Wind>& type);
    };

    struct WheelAudioData {
        float lastDownforce = 0.0f;
        float lastWheelBumpTime = 0.0f;
    };

    static constexpr float TickSeconds = 0.06f;
    // x -> target at rate: x += (target - x) x clamp01(rate x frameTime).
    static void Blend(float& x, float target, float rate, float frameTime);

    // Bound truck (at its spawn).
    Ref<VehiclePhysics::Vehicle> vehicle;
    Ref<VehicleController> truck;
    Ref<DrivingInputRole> truckInput;
    Ref<AudioMixer> mixer;
    Engine engine;
    Extras extras;
    Wheels wheels;
    Impacts impacts;
    Drags drags;
    Wind wind;
    Ref<AudioSource> audioTemplate;  // the source of "AudioClipTemplate"
    // The coupled trailer's sounds, empty without one.
    Ref<TrailerAudio> trailerAudio;
    bool hasTrailer = false;
    bool hasHornEnd = false;
    Ref<AudioClip> AirHornLoop;
    Ref<AudioClip> AirHornEnd;
    // Volume range of the wheel-bump sounds; the truck's start and the suspension mute them while
    // the springs settle.
    float minBumpVolume = 0.2f;
    float maxBumpVolume = 0.6f;

    // What the tick copies from the truck.
    float updateTime = 0.0f;
    float rpm = 0.0f, throttle = 0.0f, brake = 0.0f, gear = 0.0f, lastGear = -1.0f;
    float engineLoad = 0.0f, fuelRate = 0.0f, speed = 0.0f, speedInKph = 0.0f;
    bool isGearChanging = false;
    int engineStarting = 0, engineWorking = 0;
    bool isInterior = false;
    float curve = 0.0f;  // the sound rpm
    int curveIndex = 0;
    float lastGearChangeTime = 0.0f;
    bool brakeAirPlayedOnce = true;
    bool engineStartPlayedOnce = false;
    bool engineStopPlayedOnce = true;
    // Mixer levels in dB, and linear levels.
    float unloadVolume = 0.0f, loadVolume = -20.0f, exhaustVolmue = -5.0f, noFuelVolume = -50.0f;
    float interiorSoundVolume = -10.0f;
    float turboVolume = 0.0f, engineBrakeVolume = 0.0f;
    float time = 0.0f, nextDryerPlayTime = 7.0f;
    float randomAirTime = 0.0f, nextRandomAirPlayTime = 3.0f;

    // Tyres and body.
    float m_skidRatio = 0.0f, m_offroadSpeed = 0.0f, m_lastScratchTime = 0.0f;
    std::vector<WheelAudioData> m_audioData;
    float skidRatioChangeRate = 40.0f, offroadSpeedChangeRate = 20.0f;
    float offroadCutoutSpeed = 0.02f, dragCutoutSpeed = 0.01f;
    float defTireNoisePitch = 0.8f, maxTireNoiseVolInterior = 0.1f, maxTireNoisePitch = 0.3f;
    float maxTireNoiseVol = 1.0f;

    // Switches the horn to the air horn: the horn (and horn end) sources are taken from the
    // children "Extras/Horn" and "Extras/HornEnd" when not set, then get the air-horn clips.
    void SetAirHorn();

    // Takes the current player as its truck, when that is the truck it belongs to, and clones and
    // finds its sources.
    void Bind();
    bool bound() const { return bound_; }
    // One sound tick with this frame time (the frame step runs it every 0.06 s).
    void Tick(float frameTime);
    // One sound type's bands at this (sound) rpm.
    void PlayEngineSound(Engine::Sound& sound, float r, float frameTime);

    void ProcessContinuousAudio(AudioSource* audio, float ratio, float minPitch, float maxPitch,
                                float minVolume, float maxVolume);
    void ProcessSpeedBasedAudio(AudioSource* audio, float speed, float cutoutSpeed, float minSpeed,
                                float maxSpeed, float cutoutPitch, float minPitch, float maxPitch,
                                float minVolume, float maxVolume);
    void PlayTireNoise(float frameTime);
    void ProcessWheelBumpAudio(float suspensionForceDelta, Vector3 position);
    // Plays a clip once at a world position; the copy is destroyed after length / pitch.
    void PlayOneTime(Ref<AudioClip> clip, Vector3 position, float volume, float pitch = 1.0f);
    void DoImpactAudio();
    void InitializeAudioData();

    static void Reflect(TypeBuilder<VehicleAudio>& type);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    Ref<AudioSource> CloneSource(const std::string& parentPath, const std::string& name, Ref<AudioClip> clip,
                                 Ref<AudioMixerGroup> group, bool loop, float volume);
    void EngineTick(float frameTime);
    void EngineWorkingTick(float frameTime);
    void GearChange();
    void BrakeTick(float frameTime);
    void RetarderAndAirTick(float frameTime);
    void WriteMixer();
    void DoTireAudio(float frameTime);
    void DoWheelBumpAudio();
    void DoBodyDragAudio();
    void DoWindAudio();
    std::uint64_t spawnListener = 0;
    std::uint64_t impactListener = 0;
    bool bound_ = false;
};

}  // namespace Orvex
