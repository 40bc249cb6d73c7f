#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/AnimationClip.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

// What an Animator reports of the state it plays.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    float normalizedTime = 0.0f;  // whole loops count up (1.5 is half-way through the second)
    float length = 0.0f;
    float speed = 1.0f;
    bool loop = false;
    bool IsName(std::string_view name) const;
};

// The state-machine animation player: named states, each with a clip and speed, one playing at a
// time, and parameters. Time advances on the game clock times `speed` (frozen at time scale 0);
// `Update(seconds)` steps it by hand. A one-clip graph (PlayableGraph) may drive it instead.
// Each step poses the transforms below it from the current clip's curves (AnimationClip).
class Animator final : public Behaviour {
public:
    Animator() { SetFrameSteps(FrameSteps::Update); }

    static int StringToHash(std::string_view name);

    void AddState(std::string name, Ref<AnimationClip> clip, float speed = 1.0f);
    bool HasState(int layer, int stateHash) const;
    // Plays the state from `normalizedTime` (negative: from where it is when already playing it,
    // else from the start). Unknown states log a warning and change nothing.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = -1.0f);
    void Play(int stateHash, int layer = -1, float normalizedTime = -1.0f);
    // Stops advancing; `Play` resumes.
    void StopPlayback() { playing = false; }
    bool isPlaying() const { return playing && current >= 0; }
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    // Absolute time in the current state (seconds) and its normalised form.
    float playbackTime() const { return stateTime; }
    void SetPlaybackTime(float seconds) { stateTime = seconds; }
    void SetNormalizedTime(float value);

    float speed = 1.0f;
    bool applyRootMotion = false;

    void SetFloat(std::string_view name, float value) { floats[std::string(name)] = value; }
    float GetFloat(std::string_view name) const;
    void SetBool(std::string_view name, bool value) { bools[std::string(name)] = value; }
    bool GetBool(std::string_view name) const;
    void SetInteger(std::string_view name, int value) { ints[std::string(name)] = value; }
    int GetInteger(std::string_view name) const;
    void SetTrigger(std::string_view name) { bools[std::string(name)] = true; }
    void ResetTrigger(std::string_view name) { bools[std::string(name)] = false; }

    // Steps the current state by `seconds` of animation time (before `speed`).
    void Update(float seconds);
    void Update() override;

    // Set while a PlayableGraph drives the animator (its own states then stand still).
    bool drivenByGraph = false;

    static void Reflect(TypeBuilder<Animator>& type);

private:
    struct State {
        std::string name;
        int hash;
        Ref<AnimationClip> clip;
        float speed;
    };
    std::vector<State> states;
    int current = -1;
    float stateTime = 0.0f;
    bool playing = false;
    std::map<std::string, float, std::less<>> floats;
    std::map<std::string, bool, std::less<>> bools;
    std::map<std::string, int, std::less<>> ints;
};
