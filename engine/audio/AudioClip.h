#pragma once
#include <filesystem>
#include <string>

#include "engine/scene/Object.h"

// A sound: name, length, sample rate and channels. Headless no samples are kept.
// - `Load` reads the header of a WAV or OGG (Vorbis) file; other or damaged files give an empty
//   handle after logging.
// - `Create` makes a named silent clip of a given length (for sounds whose files are absent).
class AudioClip final : public Object {
public:
    AudioClip() = default;
    static Ref<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                 int channels = 2);
    static Ref<AudioClip> Load(const std::filesystem::path& file);
    // The clip for a sound of the game's assets ("<assets>/Audio/<name>.wav" or ".ogg"), else a
    // silent clip of `fallbackLengthSeconds` under that name.
    static Ref<AudioClip> LoadOrSilent(const std::string& name, float fallbackLengthSeconds);

    float length() const { return frequency > 0 ? float(double(samples) / double(frequency)) : 0.0f; }
    long long samples = 0;  // per channel
    int frequency = 44100;
    int channels = 2;
    bool loadedFromFile = false;
};
