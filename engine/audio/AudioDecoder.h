#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// Samples of a decoded sound file: interleaved signed 16-bit frames.
struct DecodedAudio {
    std::vector<std::int16_t> samples;  // frames x channels
    int frequency = 0;
    int channels = 0;
    long long frames() const { return channels > 0 ? (long long)(samples.size()) / channels : 0; }
};

// Reads WAV (PCM 8/16/24/32-bit, 32/64-bit float, extensible) and Ogg Vorbis files from memory.
// - Every length in the file is checked against the bytes there; data claimed past the end counts
//   only what is present.
// - Nothing is returned (and `why` says what failed) for other formats, damaged files, more than
//   `MaxChannels` channels or more than `MaxSamples` decoded samples.
class AudioDecoder {
public:
    static constexpr int MaxChannels = 8;
    static constexpr std::size_t MaxSamples = std::size_t(64) << 20;  // 128 MB of 16-bit samples

    static std::optional<DecodedAudio> Decode(std::span<const std::uint8_t> bytes, std::string& why);
    static std::optional<DecodedAudio> Wav(std::span<const std::uint8_t> bytes, std::string& why);
    static std::optional<DecodedAudio> OggVorbis(std::span<const std::uint8_t> bytes, std::string& why);
};
