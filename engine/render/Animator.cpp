/*
 * Plays one state at a time, held as an index into `states` with a time in seconds. Play selects
 * the state, Update advances and limits its time, then hands it to the clip to pose the
 * transforms. States are never removed, so a chosen index stays valid. Layer arguments are
 * accepted but do not affect the result.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

int Animator::StringToHash(std::string_view name) {
    // FNV-1a, folded to int: stable across runs, so hashes may be stored.
    std::uint32_t hash = 2166136261u;
    // The cast keeps bytes above 127 from being sign-extended, which would make the hash depend on
    // whether char is signed. Unsigned multiplication wraps by definition.
    for (const char c : name) hash = (hash ^ std::uint8_t(c)) * 16777619u;
    return int(hash);
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    return Animator::StringToHash(name) == shortNameHash;
}

void Animator::AddState(std::string name, Ref<AnimationClip> clip, float stateSpeed) {
    const int hash = StringToHash(name);
    // The hash identifies a state. Replacing in place keeps its index, so `current` and the
    // playing time survive a change of clip or speed.
    for (State& s : states)
        if (s.hash == hash) {
            s.clip = clip, s.speed = stateSpeed;
            return;
        }
    states.push_back({std::move(name), hash, clip, stateSpeed});
}

bool Animator::HasState(int, int stateHash) const {
    for (const State& s : states)
        if (s.hash == stateHash) return true;
    return false;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return Play(states[i].hash, layer, normalizedTime);
    Log::Warning("Animator", "\"" + name() + "\" has no state \"" + std::string(stateName) + "\"");
}

void Animator::Play(int stateHash, int, float normalizedTime) {
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (states[i].hash != stateHash) continue;
        const bool same = current == int(i);
        current = int(i);
        playing = true;
        // `current` must already be set here, since SetNormalizedTime scales by that state's clip
        // length: 0.25 on a 4 second clip gives 1 second. A negative value keeps the time of a
        // state already current and rewinds a new one.
        if (normalizedTime >= 0.0f) {
            SetNormalizedTime(normalizedTime);
        } else if (!same) {
            stateTime = 0.0f;
        }
        return;
    }
    Log::Warning("Animator", "\"" + name() + "\" has no state with hash " + std::to_string(stateHash));
}

void Animator::SetNormalizedTime(float value) {
    if (current < 0) return;
    const AnimationClip* clip = states[std::size_t(current)].clip.Get();
    stateTime = value * (clip != nullptr ? clip->length : 0.0f);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    AnimatorStateInfo info;
    // Before the first successful Play the defaults are returned, with hash 0 and length 0.
    if (current < 0) return info;
    const State& s = states[std::size_t(current)];
    const AnimationClip* clip = s.clip.Get();
    info.shortNameHash = s.hash;
    info.length = clip != nullptr ? clip->length : 0.0f;
    info.loop = clip != nullptr && clip->isLooping();
    // This is the state's own speed, without the animator's overall factor.
    info.speed = s.speed;
    info.normalizedTime = info.length > 0.0f ? stateTime / info.length : 0.0f;
    return info;
}

void Animator::Update(float seconds) {
    if (!playing || current < 0) return;
    const State& s = states[std::size_t(current)];
    // Looping time is not wrapped here, so normalised time can count loops; SampleAnimation folds
    // it when posing.
    stateTime += seconds * speed * s.speed;
    // A clip that plays once holds its last frame.
    const AnimationClip* clip = s.clip.Get();
    // Only the time is limited: `playing` stays true at the end, so isPlaying does not report that
    // the clip has finished.
    if (clip != nullptr && !clip->isLooping() && stateTime > clip->length) stateTime = clip->length;
    if (stateTime < 0.0f) stateTime = 0.0f;
    // The clip's keyed poses move the bones below the animator.
    if (clip != nullptr && !clip->curves.empty())
        if (GameObject* object = gameObject().Get()) clip->SampleAnimation(*object, stateTime);
}

void Animator::Update() {
    // A graph stops only this per-frame step; calling Update(seconds) directly still advances the
    // state.
    if (!drivenByGraph) Update(Time::deltaTime());
}

float Animator::GetFloat(std::string_view key) const {
    // The maps compare with std::less<>, so the key is looked up without building a string. A
    // parameter that was never set reads as 0.
    const auto it = floats.find(key);
    return it != floats.end() ? it->second : 0.0f;
}
bool Animator::GetBool(std::string_view key) const {
    // Triggers are stored in this map too, so they can be read here by name.
    const auto it = bools.find(key);
    return it != bools.end() && it->second;
}
int Animator::GetInteger(std::string_view key) const {
    const auto it = ints.find(key);
    return it != ints.end() ? it->second : 0;
}

void Animator::Reflect(TypeBuilder<Animator>& type) {
    type.Base<Behaviour>()
        .Field("speed", &Animator::speed)
        .Field("applyRootMotion", &Animator::applyRootMotion);
}
