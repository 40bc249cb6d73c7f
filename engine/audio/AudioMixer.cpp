/*
 * Turns named decibel parameters, snapshots and slash-separated group paths into one linear gain
 * per group. Setters and snapshots write a parameter's target value at once, while the private
 * helpers work out where a running blend stands between the old value and that target. Elapsed
 * blend time grows only through AdvanceTransition, which AudioRenderer calls after mixing a block,
 * so gains hold still within a block.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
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
    // Moving the blend's start onto its end makes the interpolation return this value at any point
    // of a running transition.
    it->second.from = value;  // a value set from code is heard at once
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
    // The current snapshot's value wins over the default; a snapshot that leaves this parameter
    // out falls back to the default.
    float value = it->second.defaultValue;
    if (const auto s = snapshots.find(snapshot); s != snapshots.end())
        if (const auto v = s->second.find(it->first); v != s->second.end()) value = v->second;
    it->second.value = value;
    it->second.from = value;
    it->second.set = false;
    return true;
}

void AudioMixer::AddSnapshot(std::string name, std::map<std::string, float> values) {
    snapshots[std::move(name)] = std::move(values);
}

bool AudioMixer::TransitionToSnapshot(std::string_view name, float seconds) {
    const auto s = snapshots.find(name);
    if (s == snapshots.end()) {
        Log::Warning("AudioMixer", "\"" + this->name() + "\" has no snapshot \"" + std::string(name) + "\"");
        return false;
    }
    snapshot = s->first;
    const bool blend = std::isfinite(seconds) && seconds > 0.0f;
    // Values set from code override snapshots until cleared, as an exposed parameter does.
    for (auto& [param, p] : parameters) {
        // Must read the old transition's timing, which is replaced only after this loop. A
        // transition started halfway through another then continues from the level heard now,
        // without a jump.
        p.from = blend ? HeardDecibels(p) : p.value;
        if (!p.set)
            if (const auto v = s->second.find(param); v != s->second.end()) p.value = v->second;
        if (!blend) p.from = p.value;
    }
    transitionSeconds = blend ? seconds : 0.0f;
    transitionElapsed = 0.0f;
    return true;
}

float AudioMixer::DecibelsToGain(float decibels) {
    // -20 dB gives 0.1. The formula alone would give 0.0001 at -80 dB, so true silence needs the
    // cut-off.
    return decibels <= -80.0f ? 0.0f : std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::HeardDecibels(const Parameter& p) const {
    // Also covers the state without a transition, where both times are 0 and the division below
    // would fail. The blend is linear in decibels: halfway from 0 to -20 is -10 dB, a gain of
    // about 0.32.
    if (transitionElapsed >= transitionSeconds) return p.value;
    return p.from + (p.value - p.from) * (transitionElapsed / transitionSeconds);
}

void AudioMixer::AdvanceTransition(float seconds) {
    if (std::isfinite(seconds) && seconds > 0.0f)
        transitionElapsed = std::min(transitionElapsed + seconds, transitionSeconds);
}

// A volumeParameter that names nothing exposed gives 1; it does not fall back to the path's last
// part.
float AudioMixer::OwnGain(const AudioMixerGroup& group) const {
    std::string_view name = group.volumeParameter;
    if (name.empty()) {
        name = group.name();
        if (const auto slash = name.rfind('/'); slash != std::string_view::npos)
            name.remove_prefix(slash + 1);
    }
    const auto it = parameters.find(name);
    return it == parameters.end() ? 1.0f : DecibelsToGain(HeardDecibels(it->second));
}

float AudioMixer::GroupGain(const AudioMixerGroup& group) const {
    if (group.audioMixer.Get() != this) return 1.0f;
    // The group and every group whose path is a whole-part prefix of its path.
    const std::string& path = group.name();
    float gain = 1.0f;
    for (const auto& g : groups) {
        if (!g) continue;
        const std::string& above = g->name();
        // The slash check keeps siblings apart: "Master" is above "Master/Sfx", but "Master/Sfx"
        // is not above "Master/SfxLoud", whose character after the prefix is "L".
        const bool onPath =
            above == path || (path.size() > above.size() && path.compare(0, above.size(), above) == 0 &&
                              path[above.size()] == '/');
        if (onPath) gain *= OwnGain(*g);
    }
    return gain;
}
