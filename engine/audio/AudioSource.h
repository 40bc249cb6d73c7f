#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class AudioClip;
class AudioMixerGroup;

// Plays a clip at its object. Headless it keeps the play position on the game clock:
// - the position advances by frame time × pitch while playing and not paused (time scale 0 freezes
//   it); a clip that does not loop ends (isPlaying false) when its length has elapsed, a looping
//   one wraps;
// - `PlayDelayed` starts after that many seconds of game time; `PlayOneShot` plays a clip over the
//   main one, untouched by Stop of the main clip only through `Stop`, which ends both;
// - enabling a play-on-awake source with a clip starts it; disabling stops it.
// AudioRenderer mixes what the enabled sources play from this state.
class AudioSource final : public Behaviour {
public:
    AudioSource() { SetFrameSteps(FrameSteps::Update); }

    Ref<AudioClip> clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully 3D
    float dopplerLevel = 1.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float panStereo = 0.0f;
    int priority = 128;
    Ref<AudioMixerGroup> outputAudioMixerGroup;

    void Play();
    void PlayDelayed(float delaySeconds);
    void PlayOneShot(Ref<AudioClip> shot, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

    // Play position of the main clip in seconds and in samples.
    float time() const { return float(position); }
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(TypeBuilder<AudioSource>& type);

    // The enabled sources, in the order they were enabled.
    static const std::vector<Ref<AudioSource>>& Enabled();

private:
    friend class AudioRenderer;
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale;
        double secondsLeft;
        std::uint64_t id;  // tells the mixer's voices apart
    };
    float ClipLength() const;
    void Restarted() { ++generation; }
    double position = 0.0;
    double delay = 0.0;
    bool playing = false;
    bool paused = false;
    std::uint32_t generation = 0;  // changes whenever the play position jumps (play, stop, seek)
    std::vector<OneShot> oneShots;
};

// Where the world is heard from; one per scene. Global volume and pause.
class AudioListener final : public Behaviour {
public:
    AudioListener() { SetFrameSteps(FrameSteps::None); }
    static float volume();
    static void SetVolume(float value);
    static bool pause();
    static void SetPause(bool value);

    static void Reflect(TypeBuilder<AudioListener>& type);
};
