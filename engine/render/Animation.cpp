/*
 * Keeps named clip states in a vector and moves the time of the enabled ones forward in Update.
 * AddClip creates or refreshes a record, Play enables one and stops the rest, and Update disables
 * a finished Once state. AnimationState holds no data of its own: its getters and setters look the
 * record up by name on each call, then read or write it, falling back to a default or doing
 * nothing when the lookup fails.
 */
#include "engine/render/Animation.h"

#include <algorithm>
#include <memory>

#include "engine/core/Time.h"
#include "engine/render/RuntimeAssets.h"
#include "engine/scene/Reflection.h"

Ref<AnimationClip> AnimationClip::Create(std::string name, float lengthSeconds, WrapMode wrapMode,
                                         float frameRate) {
    auto clip = std::make_unique<AnimationClip>();
    clip->SetName(std::move(name));
    // A negative length becomes 0, so later code can treat 0 as "no length" and skip dividing by
    // it.
    clip->length = std::max(lengthSeconds, 0.0f);
    clip->wrapMode = wrapMode;
    clip->frameRate = frameRate;
    return RuntimeAssets::Keep(std::move(clip));
}

// ----- AnimationState -----

using Record = Animation::Record;

// Looks the record up afresh because adding or removing clips can move the vector's elements,
// which would leave a stored pointer dangling. Null means the player or the state is gone.
Record* AnimationState::Find() const {
    Animation* a = player.Get();
    return a != nullptr ? a->FindRecord(stateName) : nullptr;
}

bool AnimationState::IsValid() const {
    return Find() != nullptr;
}
Ref<AnimationClip> AnimationState::clip() const {
    const Record* r = Find();
    return r != nullptr ? r->clip : Ref<AnimationClip>();
}
float AnimationState::length() const {
    const Record* r = Find();
    return r != nullptr && r->clip ? r->clip->length : 0.0f;
}
float AnimationState::time() const {
    const Record* r = Find();
    return r != nullptr ? r->time : 0.0f;
}
void AnimationState::SetTime(float seconds) {
    if (Record* r = Find()) r->time = seconds;
}
float AnimationState::normalizedTime() const {
    const float len = length();
    return len > 0.0f ? time() / len : 0.0f;
}
void AnimationState::SetNormalizedTime(float value) {
    // On a 4 second clip, 0.5 sets 2 seconds; with no clip or a zero length, the time becomes 0.
    SetTime(value * length());
}
float AnimationState::speed() const {
    const Record* r = Find();
    return r != nullptr ? r->speed : 0.0f;
}
void AnimationState::SetSpeed(float value) {
    if (Record* r = Find()) r->speed = value;
}
bool AnimationState::enabled() const {
    const Record* r = Find();
    return r != nullptr && r->enabled;
}
void AnimationState::SetEnabled(bool value) {
    if (Record* r = Find()) r->enabled = value;
}
float AnimationState::weight() const {
    const Record* r = Find();
    return r != nullptr ? r->weight : 0.0f;
}
void AnimationState::SetWeight(float value) {
    if (Record* r = Find()) r->weight = value;
}
WrapMode AnimationState::wrapMode() const {
    const Record* r = Find();
    return r != nullptr ? r->wrapMode : WrapMode::Once;
}
void AnimationState::SetWrapMode(WrapMode value) {
    if (Record* r = Find()) r->wrapMode = value;
}

// ----- Animation -----

Animation::Record* Animation::FindRecord(std::string_view name) {
    // Names stay unique because AddClip reuses a match, so the first hit is the record. The
    // pointer holds only until states are next added or removed.
    for (Record& r : states)
        if (r.name == name) return &r;
    return nullptr;
}

void Animation::AddClip(Ref<AnimationClip> newClip, std::string name) {
    if (!newClip) return;
    Record* existing = FindRecord(name);
    // Re-adding under a known name swaps the clip, takes its wrap mode and rewinds, but keeps the
    // record's speed, weight and enabled flag.
    Record& r = existing != nullptr ? *existing : states.emplace_back();
    r.name = std::move(name);
    r.clip = newClip;
    r.wrapMode = newClip->wrapMode;
    r.time = 0.0f;
}

void Animation::RemoveClip(std::string_view name) {
    std::erase_if(states, [&](const Record& r) { return r.name == name; });
}

AnimationState Animation::operator[](std::string_view name) {
    return AnimationState(Ref<Animation>(this), std::string(name));
}

bool Animation::Play() {
    if (!clip) return false;
    // The default clip is registered under its own name on first use; an existing state of that
    // name is left as it is, time included.
    if (FindRecord(clip->name()) == nullptr) AddClip(clip, clip->name());
    return Play(clip->name());
}

bool Animation::Play(std::string_view name) {
    Record* target = FindRecord(name);
    if (target == nullptr) return false;
    // The target is skipped so that it resumes from its current time; the others are rewound as
    // well as disabled.
    for (Record& r : states)
        if (&r != target) r.enabled = false, r.time = 0.0f;
    target->enabled = true;
    return true;
}

void Animation::Stop() {
    for (Record& r : states) r.enabled = false, r.time = 0.0f;
}

void Animation::Stop(std::string_view name) {
    if (Record* r = FindRecord(name)) r->enabled = false, r->time = 0.0f;
}

void Animation::Rewind(std::string_view name) {
    if (Record* r = FindRecord(name)) r->time = 0.0f;
}

bool Animation::IsPlaying(std::string_view name) const {
    for (const Record& r : states)
        if (r.name == name) return r.enabled;
    return false;
}

bool Animation::isPlaying() const {
    return std::any_of(states.begin(), states.end(), [](const Record& r) { return r.enabled; });
}

void Animation::OnEnable() {
    if (autoPlayed || !playAutomatically) return;
    // Set before playing and never cleared, so disabling and enabling again does not restart the
    // clip.
    autoPlayed = true;
    Play();
}

void Animation::Update() {
    const float delta = Time::deltaTime();
    for (Record& r : states) {
        if (!r.enabled) continue;
        r.time += delta * r.speed;
        // Without a clip the length is 0, so an enabled Once state ends on its next update.
        const float len = r.clip ? r.clip->length : 0.0f;
        // The negative test ends a state played backwards. With length 2, a time of 1.9 and a step
        // of 0.2 give 2.1, so the state is disabled and its time returns to 0.
        if (r.wrapMode == WrapMode::Once && (r.time >= len || r.time < 0.0f)) {
            r.enabled = false;
            r.time = 0.0f;
        } else if (r.wrapMode == WrapMode::ClampForever) {
            // The state stays enabled while held at either end, so isPlaying remains true.
            r.time = std::clamp(r.time, 0.0f, len);
        }
    }
}

AnimationState Animation::GetState(std::string_view name) {
    return (*this)[name];
}

void Animation::Reflect(TypeBuilder<Animation>& type) {
    // Stop is overloaded; the cast picks the version without arguments.
    type.Base<Behaviour>()
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .Method("Stop", static_cast<void (Animation::*)()>(&Animation::Stop));
}
