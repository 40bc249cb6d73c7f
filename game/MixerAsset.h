#pragma once
#include <memory>
#include <string_view>

class AudioMixer;

namespace Orvex {

// The game's audio mixers as resources: a JSON file (".json" under Resources) of its groups and
// exposed parameters with their defaults in decibels:
//   { "groups": ["Master", "Master/Sfx"], "parameters": { "Master": 0, "Sfx": 0 } }
// Bounded: at most 64 groups and 64 parameters, names of 1..64 characters, values in -80..20.
class MixerAsset {
public:
    static constexpr std::size_t MaxBytes = 64 * 1024;
    static constexpr std::size_t MaxEntries = 64;
    static constexpr std::size_t MaxNameLength = 64;

    // Registers the loader of Resources::Load<AudioMixer>; later calls do nothing.
    static void RegisterLoader();
    // The mixer described by the text, or null after one logged error naming the source.
    static std::unique_ptr<AudioMixer> Read(std::string_view text, std::string_view source);
};

}  // namespace Orvex
