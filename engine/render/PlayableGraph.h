#pragma once
#include <cstdint>
#include <string>

#include "engine/render/AnimationClip.h"
#include "engine/scene/Ref.h"

class Animator;

enum class PlayState : std::uint8_t { Paused, Playing };

// An animation graph that plays one clip into an animator. The graph and its clip node are small
// handles into a table; they read as invalid once the graph is destroyed (Engine::Reset destroys
// every graph). While the graph plays, its clip's time advances on the game clock each frame times
// the node's speed; `Evaluate(seconds)` steps it by hand.
class PlayableGraph {
public:
    static PlayableGraph Create(std::string name = {});
    bool IsValid() const;
    void Play();
    void Stop();
    bool IsPlaying() const;
    void Evaluate(float seconds = 0.0f);
    // Frees the graph; its output animator is handed back to its own states.
    void Destroy();
    const std::string& GetEditorName() const;
    std::uint32_t Id() const { return id; }

private:
    friend class AnimationClipPlayable;
    friend class AnimationPlayableOutput;
    std::uint32_t id = 0;
};

// The graph's clip node: its clip, time (seconds), speed and play state.
class AnimationClipPlayable {
public:
    static AnimationClipPlayable Create(PlayableGraph graph, Ref<AnimationClip> clip);
    bool IsValid() const { return graph.IsValid(); }
    Ref<AnimationClip> GetAnimationClip() const;
    double GetTime() const;
    void SetTime(double seconds);
    double GetSpeed() const;
    void SetSpeed(double value);
    void Play();
    void Pause();
    PlayState GetPlayState() const;
    bool IsDone() const;

private:
    PlayableGraph graph;
};

// The graph's output: which animator the clip plays on.
class AnimationPlayableOutput {
public:
    static AnimationPlayableOutput Create(PlayableGraph graph, std::string name, Ref<Animator> target);
    void SetSourcePlayable(AnimationClipPlayable playable);
    Ref<Animator> GetTarget() const;
    bool IsValid() const { return graph.IsValid(); }

private:
    PlayableGraph graph;
};

class AnimationPlayableUtilities {
public:
    // Builds a one-clip graph on an animator and plays it (the usual one-line setup).
    static AnimationClipPlayable PlayClip(Ref<Animator> animator, Ref<AnimationClip> clip,
                                          PlayableGraph& graph);
};
