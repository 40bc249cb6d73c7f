/*
 * Sets and reads the loudness of named mixer groups, converting between the linear volumes callers
 * use and the decibels the mixer takes. Awake settles the mixer reference first, then Start pushes
 * the stored settings through it. A set made while there is no mixer is dropped, not queued, so
 * that order matters.
 */
#include "game/MusicManager.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/scene/Reflection.h"
#include "foundation/Prefs.h"
#include "game/MixerAsset.h"

namespace Orvex {

// The floor keeps log10 away from zero and negative input: 0.5 gives about -6 dB, while 0 and -1
// both give -80 dB.
float MusicManager::ToDecibels(float volume) {
    return 20.0f * std::log10(std::max(volume, 0.0001f));
}

// Undoes ToDecibels above its floor: -20 dB gives 0.1. Since -80 dB gives 0.0001, a volume of 0
// does not convert back to exactly 0.
float MusicManager::ToVolume(float decibels) {
    return std::pow(10.0f, decibels / 20.0f);
}

void MusicManager::Awake() {
    SetFrameSteps(FrameSteps::None);
    // The loader is registered ahead of the load below; a mixer set in the scene skips both.
    if (!mixer && !mixerResource.empty()) MixerAsset::RegisterLoader();
    if (!mixer && !mixerResource.empty()) mixer = Resources::Load<AudioMixer>(mixerResource);
}

void MusicManager::SetVolume(std::string_view group, float volume) {
    if (mixer) mixer->SetFloat(group, ToDecibels(volume));
}

float MusicManager::GetVolume(std::string_view group) const {
    float decibels = 0.0f;
    if (!mixer || !mixer->GetFloat(group, decibels)) return 1.0f;
    return ToVolume(decibels);
}

void MusicManager::LoadVolumes() {
    SetMasterVolume(Prefs::MasterVolume());
    SetEngineVolume(Prefs::EngineVolume());
    SetTrailerVolume(Prefs::TrailerVolume());
    SetEnvironmentVolume(Prefs::EnvironmentVolume());
    SetSfxVolume(Prefs::SfxVolume());
    SetMusicVolume(Prefs::MusicVolume());
}

void MusicManager::Reflect(TypeBuilder<MusicManager>& type) {
    type.Base<Behaviour>()
        .Field("mixer", &MusicManager::mixer)
        .Field("mixerResource", &MusicManager::mixerResource)
        .Property("MasterVolume", &MusicManager::MasterVolume, &MusicManager::SetMasterVolume)
        .Property("SfxVolume", &MusicManager::SfxVolume, &MusicManager::SetSfxVolume)
        .Property("MusicVolume", &MusicManager::MusicVolume, &MusicManager::SetMusicVolume)
        .Property("EngineVolume", &MusicManager::EngineVolume, &MusicManager::SetEngineVolume)
        .Property("TrailerVolume", &MusicManager::TrailerVolume, &MusicManager::SetTrailerVolume)
        .Property("EnvironmentVolume", &MusicManager::EnvironmentVolume, &MusicManager::SetEnvironmentVolume)
        .Method("LoadVolumes", &MusicManager::LoadVolumes);
}

}  // namespace Orvex
