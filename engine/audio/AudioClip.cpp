#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/store/Folders.h"

namespace {
std::uint32_t Le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
}
std::uint16_t Le16(const std::uint8_t* p) {
    return std::uint16_t(p[0] | (p[1] << 8));
}

struct Header {
    long long samples = 0;
    int frequency = 0;
    int channels = 0;
};

// RIFF/WAVE: walks the chunks for "fmt " and "data"; every length is checked against the file.
std::optional<Header> ReadWav(const std::vector<std::uint8_t>& b) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Header h;
    int blockAlign = 0;
    std::size_t at = 12;
    long long dataBytes = -1;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = Le32(b.data() + at + 4);
        const std::size_t body = at + 8;
        if (std::memcmp(b.data() + at, "fmt ", 4) == 0) {
            if (size < 16 || body + 16 > b.size()) return std::nullopt;
            h.channels = Le16(b.data() + body + 2);
            h.frequency = int(Le32(b.data() + body + 4));
            blockAlign = Le16(b.data() + body + 12);
        } else if (std::memcmp(b.data() + at, "data", 4) == 0) {
            dataBytes = std::min<long long>(size, (long long)(b.size() - body));
        }
        at = body + std::size_t(size) + (size & 1u);
    }
    if (h.channels < 1 || h.frequency < 1 || blockAlign < 1 || dataBytes < 0) return std::nullopt;
    h.samples = dataBytes / blockAlign;
    return h;
}

// Ogg Vorbis: channels and rate from the identification header, length from the granule position
// of the last page.
std::optional<Header> ReadOgg(const std::vector<std::uint8_t>& b) {
    if (b.size() < 58 || std::memcmp(b.data(), "OggS", 4) != 0) return std::nullopt;
    const std::uint8_t segments = b[26];
    const std::size_t packet = 27 + segments;
    if (packet + 16 > b.size() || b[packet] != 1 || std::memcmp(b.data() + packet + 1, "vorbis", 6) != 0)
        return std::nullopt;
    Header h;
    h.channels = b[packet + 11];
    h.frequency = int(Le32(b.data() + packet + 12));
    for (std::size_t at = b.size() - 4;; --at) {
        if (std::memcmp(b.data() + at, "OggS", 4) == 0 && at + 14 <= b.size()) {
            long long granule = 0;
            for (int i = 7; i >= 0; --i) granule = (granule << 8) | b[at + 6 + std::size_t(i)];
            h.samples = std::max(0LL, granule);
            break;
        }
        if (at == 0) break;
    }
    if (h.channels < 1 || h.frequency < 1) return std::nullopt;
    return h;
}

constexpr std::uintmax_t MaxAudioFileBytes = 256u << 20;
}  // namespace

Ref<AudioClip> AudioClip::Create(std::string name, float lengthSeconds, int frequency, int channels) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::move(name));
    clip->frequency = std::max(frequency, 1);
    clip->channels = std::max(channels, 1);
    clip->samples = std::llround(double(std::max(lengthSeconds, 0.0f)) * clip->frequency);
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
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        Log::Error("AudioClip", file.string() + ": cannot be read");
        return {};
    }
    auto header = ReadWav(bytes);
    if (!header) header = ReadOgg(bytes);
    if (!header) {
        Log::Error("AudioClip", file.string() + ": not a WAV or Ogg Vorbis file");
        return {};
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(file.stem().string());
    clip->samples = header->samples;
    clip->frequency = header->frequency;
    clip->channels = header->channels;
    clip->loadedFromFile = true;
    return RuntimeAssets::Keep(std::move(clip));
}

Ref<AudioClip> AudioClip::LoadOrSilent(const std::string& name, float fallbackLengthSeconds) {
    const std::string bare = std::filesystem::path(name).filename().string();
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
