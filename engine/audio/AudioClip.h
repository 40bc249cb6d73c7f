#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Object.h"

class AudioStreamBuffer;

// A sound: name, length, sample rate, channels and its decoded samples.
// - `Load` decodes a WAV or Ogg Vorbis file (see AudioDecoder); other or damaged files give an
//   empty handle after logging.
// - `Create` makes a named silent clip of a given length (for sounds whose files are absent); it
//   keeps no samples and is mixed as silence.
// - `CreateStreamed` makes an endless clip read from a stream's ring as it is mixed (an empty ring
//   is mixed as silence).
class AudioClip final : public Object {
public:
    AudioClip() = default;
    static Ref<AudioClip> Create(std::string name, float lengthSeconds, int frequency = 44100,
                                 int channels = 2);
    static Ref<AudioClip> Load(const std::filesystem::path& file);
    static Ref<AudioClip> CreateStreamed(std::string name, std::shared_ptr<AudioStreamBuffer> ring);
    // The clip for a sound of the game's assets ("<assets>/Audio/<name>.wav" or ".ogg"), else a
    // silent clip of `fallbackLengthSeconds` under that name.
    static Ref<AudioClip> LoadOrSilent(const std::string& name, float fallbackLengthSeconds);

    float length() const { return frequency > 0 ? float(double(samples) / double(frequency)) : 0.0f; }
    long long samples = 0;  // per channel
    int frequency = 44100;
    int channels = 2;
    bool loadedFromFile = false;
    std::vector<std::int16_t> pcm;              // interleaved frames (samples x channels); empty when silent
    std::shared_ptr<AudioStreamBuffer> stream;  // set: a streamed clip, stereo, read from this ring
};
