/*
 * Picks a decoder by the first four bytes, not by a file name, and turns WAV data into interleaved
 * 16-bit samples. The WAV path first walks all chunks it can reach, noting the format and where
 * the data lies, then checks them together, and converts only after that. The order of the format
 * and data chunks therefore does not matter. On failure `why` holds the reason and nothing is
 * returned.
 */
#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
std::uint32_t Le32(const std::uint8_t* p) {
    // The top byte is widened before its shift, as a byte of 128 or more would otherwise reach the
    // sign bit of int. Bytes 44 AC 00 00 (hex) give 44100.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

constexpr std::uint16_t PcmFormat = 1;
constexpr std::uint16_t FloatFormat = 3;
constexpr std::uint16_t ExtensibleFormat = 0xFFFE;

std::int16_t FromFloat(double value) {
    // Louder values are clipped, and 1.0 and -1.0 become 32767 and -32767. NaN would pass through
    // the clamp, so `ReadSample` turns non-finite values into 0 beforehand.
    return std::int16_t(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

// One sample of `bits` at p, as 16-bit.
std::int16_t ReadSample(const std::uint8_t* p, std::uint16_t format, int bits) {
    if (format == FloatFormat) {
        if (bits == 32) {
            float f;
            // Copied rather than cast, because the sample may lie at an unaligned address.
            std::memcpy(&f, p, 4);
            return std::isfinite(f) ? FromFloat(f) : 0;
        }
        double d;
        std::memcpy(&d, p, 8);
        return std::isfinite(d) ? FromFloat(d) : 0;
    }
    switch (bits) {
        case 8:
            // Centres on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            return std::int16_t((int(p[0]) - 128) << 8);  // 8-bit WAV is unsigned
        case 16:
            return std::int16_t(Le16(p));
        case 24:
            // Keeps the upper two bytes of the three; the lowest is dropped without rounding.
            return std::int16_t(p[1] | (p[2] << 8));
        default:
            return std::int16_t(p[2] | (p[3] << 8));
    }
}
}  // namespace

std::optional<DecodedAudio> AudioDecoder::Decode(std::span<const std::uint8_t> bytes, std::string& why) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return Wav(bytes, why);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return OggVorbis(bytes, why);
    why = "not a WAV or Ogg Vorbis file";
    return std::nullopt;
}

// RIFF/WAVE: walks the chunks for "fmt " and "data".
std::optional<DecodedAudio> AudioDecoder::Wav(std::span<const std::uint8_t> b, std::string& why) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        why = "not a WAV file";
        return std::nullopt;
    }
    DecodedAudio audio;
    std::uint16_t format = 0;
    int bits = 0, blockAlign = 0;
    std::size_t dataAt = 0, dataBytes = 0;
    bool hasFormat = false, hasData = false;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le32(b.data() + at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > b.size()) break;
            format = Le16(b.data() + body);
            audio.channels = Le16(b.data() + body + 2);
            audio.frequency = int(Le32(b.data() + body + 4));
            blockAlign = Le16(b.data() + body + 12);
            bits = Le16(b.data() + body + 14);
            // The extensible form names the real format in the first two bytes of its sub-format.
            if (format == ExtensibleFormat && size >= 40 && body + 40 <= b.size())
                format = Le16(b.data() + body + 24);
            hasFormat = true;
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            dataAt = body;
            // The loop condition ensures `body` is at most the file size, so this subtraction
            // cannot wrap.
            dataBytes = std::min<std::size_t>(size, b.size() - body);
            hasData = true;
        }
        if (size > b.size() - body) break;
        // Chunks start at even offsets: a chunk of 5 bytes with its body at 20 is followed by one
        // at 26, not 25.
        at = body + std::size_t(size) + (size & 1u);
    }
    if (!hasFormat || !hasData) {
        why = "a WAV file without format or data";
        return std::nullopt;
    }
    const bool pcm = format == PcmFormat && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool real = format == FloatFormat && (bits == 32 || bits == 64);
    if (!pcm && !real) {
        why = "a WAV encoding other than PCM or float (format " + std::to_string(format) + ", " +
              std::to_string(bits) + " bits)";
        return std::nullopt;
    }
    // The block size must match exactly, such as 4 for 2 channels of 16 bits. This keeps the
    // division below from being by zero and the sample loop inside the data. A rate above the int
    // range turns negative and is refused too.
    if (audio.channels < 1 || audio.channels > MaxChannels || audio.frequency < 1 ||
        blockAlign != audio.channels * bits / 8) {
        why = "a WAV file with a bad channel count, rate or block size";
        return std::nullopt;
    }
    // An incomplete last frame is dropped: 10 bytes in blocks of 4 give 2 frames.
    const std::size_t frames = dataBytes / std::size_t(blockAlign);
    if (frames * std::size_t(audio.channels) > MaxSamples) {
        why = "more samples than a clip may hold";
        return std::nullopt;
    }
    audio.samples.resize(frames * std::size_t(audio.channels));
    const int bytesPerSample = bits / 8;
    const std::uint8_t* p = b.data() + dataAt;
    for (std::int16_t& sample : audio.samples) {
        sample = ReadSample(p, format, bits);
        p += bytesPerSample;
    }
    return audio;
}
