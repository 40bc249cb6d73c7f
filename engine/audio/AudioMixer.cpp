#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <memory>

#include "engine/core/Log.h"
#include "engine/render/RuntimeAssets.h"

Ref<AudioMixer> AudioMixer::Create(std::string name) {
    auto mixer = std::make_unique<AudioMixer>();
    mixer->SetName(std::move(name));
    return RuntimeAssets::Keep(std::move(mixer));
}

Ref<AudioMixerGroup> AudioMixer::AddGroup(std::string path) {
    auto group = std::make_unique<AudioMixerGroup>();
    group->SetName(std::move(path));
    group->audioMixer = Ref<AudioMixer>(this);
    Ref<AudioMixerGroup> handle = RuntimeAssets::Keep(std::move(group));
    groups.push_back(handle);
    return handle;
}

std::vector<Ref<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
    std::vector<Ref<AudioMixerGroup>> found;
    for (const auto& g : groups)
        if (g && g->name().find(subPath) != std::string::npos) found.push_back(g);
    return found;
}

void AudioMixer::ExposeParameter(std::string name, float defaultValue) {
    parameters[std::move(name)] = Parameter{defaultValue, defaultValue, false};
}

bool AudioMixer::SetFloat(std::string_view name, float value) {
    const auto it = parameters.find(name);
    if (it == parameters.end() || !std::isfinite(value)) return false;
    it->second.value = value;
    it->second.set = true;
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& value) const {
    const auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    value = it->second.value;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const auto it = parameters.find(name);
    if (it == parameters.end()) return false;
    float value = it->second.defaultValue;
    if (const auto s = snapshots.find(snapshot); s != snapshots.end())
        if (const auto v = s->second.find(it->first); v != s->second.end()) value = v->second;
    it->second.value = value;
    it->second.set = false;
    return true;
}

void AudioMixer::AddSnapshot(std::string name, std::map<std::string, float> values) {
    snapshots[std::move(name)] = std::move(values);
}

bool AudioMixer::TransitionToSnapshot(std::string_view name, float) {
    const auto s = snapshots.find(name);
    if (s == snapshots.end()) {
        Log::Warning("AudioMixer", "\"" + this->name() + "\" has no snapshot \"" + std::string(name) + "\"");
        return false;
    }
    snapshot = s->first;
    // Values set from code override snapshots until cleared, as an exposed parameter does.
    for (auto& [param, p] : parameters)
        if (!p.set)
            if (const auto v = s->second.find(param); v != s->second.end()) p.value = v->second;
    return true;
}
