/*
 * Builds an AudioMixer from JSON text and hooks that reader into Resources for .json files. The
 * loader reads a bounded amount of the file, passes it to Read and names the mixer it gets back.
 * Read checks the whole text before it creates anything, so a caller receives either a complete
 * mixer or null. Rejections go through Fail, which logs the source with the reason and returns the
 * null.
 */
#include "game/MixerAsset.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Log.h"

namespace Orvex {

namespace {

constexpr std::string_view Tag = "MixerAsset";

// The length is in bytes, so 33 letters of two UTF-8 bytes each make 66 and are refused.
bool GoodName(const std::string& name) {
    return !name.empty() && name.size() <= MixerAsset::MaxNameLength;
}

std::unique_ptr<AudioMixer> Fail(std::string_view source, std::string_view why) {
    Log::Error(Tag, "{0}: {1}", std::string(source), std::string(why));
    return nullptr;
}

}  // namespace

std::unique_ptr<AudioMixer> MixerAsset::Read(std::string_view text, std::string_view source) {
    if (text.size() > MaxBytes) return Fail(source, "larger than a mixer can be");
    // With exceptions off, malformed text comes back as a discarded value, which the next line
    // turns into a logged null instead of a throw.
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return Fail(source, "not a JSON object");
    const auto groups = json.find("groups");
    const auto parameters = json.find("parameters");
    if (groups == json.end() || !groups->is_array() || groups->size() > MaxEntries)
        return Fail(source, "\"groups\" is not a list of at most 64 names");
    if (parameters == json.end() || !parameters->is_object() || parameters->size() > MaxEntries)
        return Fail(source, "\"parameters\" is not an object of at most 64 values");
    for (const auto& group : *groups)
        if (!group.is_string() || !GoodName(group.get<std::string>()))
            return Fail(source, "a group name is not valid");
    for (const auto& [name, value] : parameters->items()) {
        if (!GoodName(name) || !value.is_number()) return Fail(source, "a parameter is not a named number");
        const double decibels = value.get<double>();
        // The finite test is needed because NaN would pass both range comparisons. The ends -80
        // and 20 are allowed.
        if (!std::isfinite(decibels) || decibels < -80.0 || decibels > 20.0)
            return Fail(source, "a parameter is outside -80..20 dB");
    }
    auto mixer = std::make_unique<AudioMixer>();
    for (const auto& group : *groups) mixer->AddGroup(group.get<std::string>());
    for (const auto& [name, value] : parameters->items()) mixer->ExposeParameter(name, value.get<float>());
    return mixer;
}

void MixerAsset::RegisterLoader() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Resources::RegisterLoader<AudioMixer>(
        {".json"},
        [](const std::filesystem::path& file, const std::string& path) -> std::unique_ptr<AudioMixer> {
            std::ifstream in(file, std::ios::binary);
            // One byte more than the limit: a larger file arrives as 65537 bytes and fails the
            // size check in Read, without being read whole. A file that can't be opened gives
            // empty text and fails as no JSON object.
            std::string text(MaxBytes + 1, '\0');
            in.read(text.data(), static_cast<std::streamsize>(text.size()));
            text.resize(static_cast<std::size_t>(in.gcount()));
            auto mixer = Read(text, path);
            // Takes the last part of the path with its extension, so "Audio/Main.json" gives
            // "Main.json".
            if (mixer) mixer->SetName(std::filesystem::path(path).filename().string());
            return mixer;
        });
}

}  // namespace Orvex
