#include "engine/audio/AudioTypes.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/ReflectionSceneTypes.h"

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Class<AudioClip>("AudioClip");
    registry.Class<AudioMixer>("AudioMixer");
    registry.Class<AudioMixerGroup>("AudioMixerGroup");
    registry.Class<AudioSource>("AudioSource")
        .Base<Behaviour>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("panStereo", &AudioSource::panStereo)
        .Field("priority", &AudioSource::priority)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause);
    registry.Class<AudioListener>("AudioListener").Base<Behaviour>();
}

void RegisterAudioAssetLoaders() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Resources owns what its loaders return, so the clip is read here rather than through
    // AudioClip::Load (which hands its clips to RuntimeAssets).
    Resources::RegisterLoader<AudioClip>(
        {".wav", ".ogg"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<AudioClip> {
            const Ref<AudioClip> loaded = AudioClip::Load(file);
            if (!loaded) return nullptr;
            auto clip = std::make_unique<AudioClip>();
            clip->SetName(std::filesystem::path(path).filename().string());
            clip->samples = loaded->samples;
            clip->frequency = loaded->frequency;
            clip->channels = loaded->channels;
            clip->loadedFromFile = true;
            RuntimeAssets::Release(loaded);
            return clip;
        });
}
