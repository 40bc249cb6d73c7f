// The one place the Vorbis decoder is compiled: its implementation defines short macros, so it
// stays in this file alone.
#include "engine/audio/AudioDecoder.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

#include <climits>
#include <memory>

namespace {
// Lets the unique_ptr close the decoder, so each early return below releases it.
struct CloseVorbis {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};
}  // namespace

std::optional<DecodedAudio> AudioDecoder::OggVorbis(std::span<const std::uint8_t> bytes, std::string& why) {
    // The decoder takes the length as an int; a larger size would be cut by the cast below.
    if (bytes.size() > std::size_t(INT_MAX)) {
        why = "an Ogg file too large to decode";
        return std::nullopt;
    }
    int error = 0;
    // The decoder reads from `bytes` in place, so that memory must stay valid until decoding ends.
    const std::unique_ptr<stb_vorbis, CloseVorbis> vorbis(
        stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, nullptr));
    if (!vorbis) {
        why = "not an Ogg Vorbis stream (decoder error " + std::to_string(error) + ")";
        return std::nullopt;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    DecodedAudio audio;
    audio.channels = info.channels;
    audio.frequency = int(info.sample_rate);
    if (audio.channels < 1 || audio.channels > MaxChannels || audio.frequency < 1) {
        why = "an Ogg Vorbis stream with a bad channel count or rate";
        return std::nullopt;
    }
    // The length from the last page is only a hint (a damaged file may claim anything): decoding
    // stops at the cap whatever it says.
    const std::size_t hinted =
        std::size_t(stb_vorbis_stream_length_in_samples(vorbis.get())) * std::size_t(audio.channels);
    // Checked before reserving, so an inflated length cannot cause a huge allocation. The cap
    // counts samples over all channels: 67108864, or half as many stereo frames.
    if (hinted > MaxSamples) {
        why = "more samples than a clip may hold";
        return std::nullopt;
    }
    // A hint of 0 reserves nothing, and the vector grows as chunks arrive.
    audio.samples.reserve(hinted);
    constexpr int ChunkFrames = 4096;
    std::vector<short> chunk(std::size_t(ChunkFrames) * std::size_t(audio.channels));
    for (;;) {
        // Takes the buffer size in shorts but returns frames per channel. For stereo the buffer
        // holds 8192 shorts, and a full one returns 4096. Zero means the stream has ended.
        const int frames = stb_vorbis_get_samples_short_interleaved(vorbis.get(), audio.channels,
                                                                    chunk.data(), int(chunk.size()));
        if (frames <= 0) break;
        const std::size_t count = std::size_t(frames) * std::size_t(audio.channels);
        // Tested before the insert, so the samples never exceed the cap even when the hinted
        // length was too small.
        if (audio.samples.size() + count > MaxSamples) {
            why = "more samples than a clip may hold";
            return std::nullopt;
        }
        audio.samples.insert(audio.samples.end(), chunk.begin(), chunk.begin() + std::ptrdiff_t(count));
    }
    // Headers can open correctly with no decodable audio behind them; that counts as a failure
    // here.
    if (audio.samples.empty()) {
        why = "an Ogg Vorbis stream without audio";
        return std::nullopt;
    }
    return audio;
}
