#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Object.h"

class AudioMixer;

// A channel of a mixer that sources play into; its name is its path ("Master/Sfx"). It is heard
// at the product of its own volume and the volumes of the groups above it on the path.
class AudioMixerGroup final : public Object {
public:
    AudioMixerGroup() = default;
    Ref<AudioMixer> audioMixer;
    // The exposed parameter (decibels) that sets this group's volume; empty: the parameter named
    // as the path's last part ("Sfx" for "Master/Sfx"), when the mixer exposes one.
    std::string volumeParameter;
};

// Groups of sources mixed together, with exposed parameters (volumes in decibels) and snapshots.
// - `SetFloat` / `GetFloat` of a name that is not exposed return false and change nothing;
//   non-finite values are refused.
// - `ClearFloat` gives a parameter back to its default (or to the last snapshot's value).
// - `TransitionToSnapshot` applies a snapshot's values: they read back at once, and what is heard
//   blends from the old values over `seconds` as the mix is rendered (`AdvanceTransition`).
// - Decibels at or below -80 are silence.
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

    // The linear gain a group is heard at now (its path's volumes multiplied, blended while a
    // snapshot transition runs); 1 for a group of another mixer.
    float GroupGain(const AudioMixerGroup& group) const;
    // Moves a running snapshot transition on by this much rendered time.
    void AdvanceTransition(float seconds);

    static float DecibelsToGain(float decibels);

private:
    struct Parameter {
        float defaultValue;
        float value;
        bool set;
        float from = 0.0f;  // heard value when the running transition began
    };
    float HeardDecibels(const Parameter& p) const;
    float OwnGain(const AudioMixerGroup& group) const;
    std::map<std::string, Parameter, std::less<>> parameters;
    std::map<std::string, std::map<std::string, float>, std::less<>> snapshots;
    std::vector<Ref<AudioMixerGroup>> groups;
    std::string snapshot;
    float transitionSeconds = 0.0f;
    float transitionElapsed = 0.0f;
};
