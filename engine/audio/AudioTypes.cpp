/*
 * Makes audio types known to the type registry and teaches the resource system to load sound files
 * as clips. The two registrations are independent of each other.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/Resources.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/ReflectionSceneTypes.h"
#include "engine/scene/TypeRegistryBuilder.h"

void RegisterAudioTypes(TypeRegistry& registry) {
    registry.Use(RegisterSceneTypes);
    registry.Class<AudioClip>("AudioClip");
    registry.Class<AudioMixer>("AudioMixer");
    registry.Class<AudioMixerGroup>("AudioMixerGroup");
    registry.Register<AudioSource>("AudioSource");
    registry.Register<AudioListener>("AudioListener");
}

void RegisterAudioAssetLoaders() {
    // Set before the loader is registered, so a repeated call does not add it twice.
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Resources owns what its loaders return, so the clip is read here rather than through
    // AudioClip::Load (which hands its clips to RuntimeAssets).
    Resources::RegisterLoader<AudioClip>(
        {".wav", ".ogg"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<AudioClip> {
            Ref<AudioClip> loaded = AudioClip::Load(file);
            if (!loaded) return nullptr;
            auto clip = std::make_unique<AudioClip>();
            // Named after the file alone: "music/theme.ogg" becomes "theme.ogg".
            clip->SetName(std::filesystem::path(path).filename().string());
            clip->samples = loaded->samples;
            clip->frequency = loaded->frequency;
            clip->channels = loaded->channels;
            clip->loadedFromFile = true;
            // The sample data is moved rather than copied, which leaves the loaded clip without
            // it. All fields must be taken before the release below, since that clip is given up
            // there.
            clip->pcm = std::move(loaded->pcm);
            RuntimeAssets::Release(loaded);
            return clip;
        });
}
