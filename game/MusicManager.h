#pragma once
#include <string>
#include <string_view>

#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

template <class T>
class TypeBuilder;

class AudioMixer;

namespace Orvex {

// The audio mixer's front: linear volumes 0..1 of its groups, kept in the mixer as decibels
// (20 log10(max(v, 0.0001)), so 0 is -80 dB), loaded from the stored settings when it starts.
class MusicManager : public Behaviour, public SceneSingleton<MusicManager> {
public:
    Ref<AudioMixer> mixer;
    // The mixer resource loaded when `mixer` is not set in the scene.
    std::string mixerResource = "Audio/GameMixer";

    void SetVolume(std::string_view group, float volume);
    // 1 when the mixer or the group is missing.
    float GetVolume(std::string_view group) const;
    // Master, Engine, Trailer, Environment, Sfx and Music, in this order, from the stored settings.
    void LoadVolumes();

    float MasterVolume() const { return GetVolume("Master"); }
    void SetMasterVolume(float v) { SetVolume("Master", v); }
    float SfxVolume() const { return GetVolume("Sfx"); }
    void SetSfxVolume(float v) { SetVolume("Sfx", v); }
    float MusicVolume() const { return GetVolume("Music"); }
    void SetMusicVolume(float v) { SetVolume("Music", v); }
    float EngineVolume() const { return GetVolume("Vehicle"); }
    void SetEngineVolume(float v) { SetVolume("Vehicle", v); }
    float TrailerVolume() const { return GetVolume("Trailer"); }
    void SetTrailerVolume(float v) { SetVolume("Trailer", v); }
    float EnvironmentVolume() const { return GetVolume("Environment"); }
    void SetEnvironmentVolume(float v) { SetVolume("Environment", v); }

    static float ToDecibels(float volume);
    static float ToVolume(float decibels);

    static void Reflect(TypeBuilder<MusicManager>& type);

protected:
    void Awake() override;
    void Start() override { LoadVolumes(); }
};

}  // namespace Orvex
