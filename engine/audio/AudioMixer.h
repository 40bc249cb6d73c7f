#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

class AudioMixer;

// A channel of a mixer that sources play into.
class AudioMixerGroup final : public Object {
public:
    AudioMixerGroup() = default;
    Ref<AudioMixer> audioMixer;
};

// Groups of sources mixed together, with exposed parameters (volumes in decibels) and snapshots.
// - `SetFloat` / `GetFloat` of a name that is not exposed return false and change nothing;
//   non-finite values are refused.
// - `ClearFloat` gives a parameter back to its default (or to the last snapshot's value).
// - `TransitionToSnapshot` applies a snapshot's values (at once; headless there is nothing to blend).
class AudioMixer final : public Object {
public:
    AudioMixer() = default;
    static Ref<AudioMixer> Create(std::string name);

    Ref<AudioMixerGroup> AddGroup(std::string path);
    // Groups whose path contains `subPath` ("Master/SFX"), in the order added.
    std::vector<Ref<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

    void ExposeParameter(std::string name, float defaultValue);
    bool SetFloat(std::string_view name, float value);
    bool GetFloat(std::string_view name, float& value) const;
    bool ClearFloat(std::string_view name);

    void AddSnapshot(std::string name, std::map<std::string, float> values);
    bool TransitionToSnapshot(std::string_view name, float seconds = 0.0f);
    const std::string& currentSnapshot() const { return snapshot; }

private:
    struct Parameter {
        float defaultValue;
        float value;
        bool set;
    };
    std::map<std::string, Parameter, std::less<>> parameters;
    std::map<std::string, std::map<std::string, float>, std::less<>> snapshots;
    std::vector<Ref<AudioMixerGroup>> groups;
    std::string snapshot;
};
