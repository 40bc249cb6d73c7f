#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AnimationClip.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

class AnimationState;

// The animation player: clips added under names, each a state with its own time and speed.
// Playing states advance on the game clock; a state whose clip plays once stops at its end (and
// rewinds), a clamped one holds its last time, a looping one keeps counting.
class Animation final : public Behaviour {
public:
    Animation() { SetFrameSteps(FrameSteps::Update); }

    Ref<AnimationClip> clip;        // the default clip
    bool playAutomatically = true;  // plays `clip` when first enabled

    void AddClip(Ref<AnimationClip> clip, std::string name);
    void RemoveClip(std::string_view name);
    int GetClipCount() const { return int(states.size()); }
    // The named state; invalid when there is none.
    AnimationState operator[](std::string_view name);
    AnimationState GetState(std::string_view name);

    // Plays the named state from where it stands (false when there is no such state); other states
    // stop. Play() plays the default clip.
    bool Play();
    bool Play(std::string_view name);
    void Stop();
    void Stop(std::string_view name);
    void Rewind(std::string_view name);
    bool IsPlaying(std::string_view name) const;
    bool isPlaying() const;

    void OnEnable() override;
    void Update() override;

    // State records; for AnimationState.
    struct Record {
        std::string name;
        Ref<AnimationClip> clip;
        float time = 0.0f;
        float speed = 1.0f;
        float weight = 1.0f;
        bool enabled = false;
        WrapMode wrapMode = WrapMode::Once;
    };
    Record* FindRecord(std::string_view name);

    static void Reflect(TypeBuilder<Animation>& type);

private:
    std::vector<Record> states;
    bool autoPlayed = false;
};

// A handle to one named state of an Animation player (safe to keep across frames: it reads as
// invalid once the player or the state is gone). Time is in seconds; normalised time is time over
// the clip's length.
class AnimationState {
public:
    AnimationState() = default;
    AnimationState(Ref<Animation> player, std::string name) : player(player), stateName(std::move(name)) {}

    bool IsValid() const;
    explicit operator bool() const { return IsValid(); }
    const std::string& name() const { return stateName; }
    Ref<AnimationClip> clip() const;
    float length() const;
    float time() const;
    void SetTime(float seconds);
    float normalizedTime() const;
    void SetNormalizedTime(float value);
    float speed() const;
    void SetSpeed(float value);
    bool enabled() const;
    void SetEnabled(bool value);
    float weight() const;
    void SetWeight(float value);
    WrapMode wrapMode() const;
    void SetWrapMode(WrapMode value);

private:
    Animation::Record* Find() const;
    Ref<Animation> player;
    std::string stateName;
};
