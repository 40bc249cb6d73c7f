/*
 * Makes clips in three forms: silent ones with only a length, streamed ones that share a ring, and
 * decoded ones that hold their samples. Each is filled in completely before `RuntimeAssets::Keep`
 * takes ownership and returns the handle. `LoadOrSilent` builds on the others, trying files first
 * and falling back to silence, so a missing sound still gives a clip.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioStreamBuffer.h"
#include "engine/core/Log.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/store/Folders.h"

namespace {
constexpr std::uintmax_t MaxAudioFileBytes = 256u << 20;
}  // namespace

Ref<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency, int channels) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    // At least 1, so that `length` and the sample count have a usable rate even for zero or
    // negative input.
    clip->frequency = std::max(frequency, 1);
    clip->channels = std::max(channels, 1);
    // Counts frames, not single samples: 1.5 seconds at 44100 gives 66150 whatever the channel
    // count.
    clip->samples = std::llround(double(std::max(lengthSeconds, 0.0f)) * clip->frequency);
    return RuntimeAssets::Keep(std::move(clip));
}

Ref<AudioClip> AudioClip::CreateStreamed(std::string name, std::shared_ptr<AudioStreamBuffer> ring) {
    if (!ring) return {};
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->frequency = ring->frequency();
    clip->channels = AudioStreamBuffer::Channels;
    // Endless as far as a source can tell: its play position never reaches the end.
    clip->samples = std::int64_t(1) << 50;
    clip->stream = std::move(ring);
    return RuntimeAssets::Keep(std::move(clip));
}

Ref<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > MaxAudioFileBytes) {
        Log::Error("AudioClip", file.string() + ": cannot be read or is larger than 256 MB");
        return {};
    }
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    // A read that comes up short fails here, for example when the file shrank after its size was
    // taken.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        Log::Error("AudioClip", file.string() + ": cannot be read");
        return {};
    }
    std::string why;
    auto decoded = AudioDecoder::Decode(bytes, why);
    if (!decoded) {
        Log::Error("AudioClip", file.string() + ": " + why);
        return {};
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(file.stem().string());
    // Frames per channel; `pcm` holds this number times the channels.
    clip->samples = decoded->frames();
    clip->frequency = decoded->frequency;
    clip->channels = decoded->channels;
    clip->pcm = std::move(decoded->samples);
    clip->loadedFromFile = true;
    return RuntimeAssets::Keep(std::move(clip));
}

Ref<AudioClip> AudioClip::LoadOrSilent(const std::string& name, float fallbackLengthSeconds) {
    // Drops folders from the name: "Horns/Beep" looks for "Beep" directly in the Audio folder.
    const std::string bare = std::filesystem::path(name).filename().string();
    // The .wav is tried first; if it is absent or cannot be decoded, the .ogg gets its turn.
    for (const char* extension : {".wav", ".ogg"}) {
        const auto file = Folders::Assets() / "Audio" / (bare + extension);
        if (!bare.empty() && std::filesystem::is_regular_file(file))
            if (Ref<AudioClip> clip = Load(file)) {
                clip->SetName(bare);
                return clip;
            }
    }
    return Create(bare, fallbackLengthSeconds);
}
