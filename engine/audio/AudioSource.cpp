/*
 * Keeps each source's play state on the game clock, along with the global listener volume and
 * pause. Play, Stop and seeks set the position and bump a generation counter, which tells
 * AudioRenderer to take its voice's cursor from here again. Update then moves the position and
 * expires one-shots by frame time, while the audible cursor runs separately in the renderer.
 * Sources join a shared list when enabled and leave it when disabled, and the renderer walks that
 * list.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Time.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/Reflection.h"

namespace {
struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
};
// Built on first use, which also registers the reset hook just once. The object is never freed, so
// the pointer held by the hook stays valid.
ListenerState& Listener() {
    static ListenerState* state = [] {
        auto* made = new ListenerState();
        Engine::AddHook(EngineHook::Reset, [made](float) { *made = ListenerState(); });
        return made;
    }();
    return *state;
}
std::vector<Ref<AudioSource>>& EnabledList() {
    static std::vector<Ref<AudioSource>>* list = [] {
        auto* made = new std::vector<Ref<AudioSource>>();
        Engine::AddHook(EngineHook::Reset, [made](float) { made->clear(); });
        return made;
    }();
    return *list;
}

// Ids start at 1 and are shared by all sources, because the renderer keeps every one-shot voice in
// one map keyed by them.
std::uint64_t NextOneShotId() {
    static std::uint64_t next = 0;
    return ++next;
}
}  // namespace

// Drops dead handles, then returns the live list itself. Enabling or disabling a source while
// looping over it would invalidate the loop.
const std::vector<Ref<AudioSource>>& AudioSource::Enabled() {
    auto& list = EnabledList();
    std::erase_if(list, [](const Ref<AudioSource>& s) { return !s; });
    return list;
}

float AudioListener::volume() {
    return Listener().volume;
}
void AudioListener::SetVolume(float value) {
    Listener().volume = std::clamp(value, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return Listener().paused;
}
void AudioListener::SetPause(bool value) {
    Listener().paused = value;
}

float AudioSource::ClipLength() const {
    const AudioClip* c = clip.Get();
    return c != nullptr ? c->length() : 0.0f;
}

// Restarts from the beginning even when already playing; one-shots in progress are left alone.
void AudioSource::Play() {
    if (!isActiveAndEnabled()) return;
    position = 0.0;
    delay = 0.0;
    playing = clip ? true : false;
    paused = false;
    Restarted();
}

void AudioSource::PlayDelayed(float delaySeconds) {
    Play();
    // Set after Play, which zeroes the delay. With 0.0 as the first argument, std::max also turns
    // NaN into 0.
    delay = std::max(0.0, double(delaySeconds));
}

void AudioSource::PlayOneShot(Ref<AudioClip> shot, float volumeScale) {
    if (!isActiveAndEnabled() || !shot) return;
    // The floor keeps a pitch of 0 from dividing by zero. A 2-second clip at pitch 2 lasts 1
    // second.
    const double pitchAbs = std::max(std::abs(double(pitch)), 1e-6);
    const double seconds = double(shot->length()) / pitchAbs;
    oneShots.push_back(
        OneShot{shot, std::isfinite(volumeScale) ? volumeScale : 0.0f, seconds, NextOneShotId()});
}

void AudioSource::Stop() {
    playing = false;
    paused = false;
    position = 0.0;
    delay = 0.0;
    oneShots.clear();
    // The new generation also clears the renderer voice's finished mark, so a later Play is heard.
    Restarted();
}

void AudioSource::Pause() {
    if (playing) paused = true;
}

void AudioSource::UnPause() {
    paused = false;
}

bool AudioSource::isPlaying() const {
    return (playing && !paused) || !oneShots.empty();
}

void AudioSource::SetTime(float seconds) {
    // Without a clip the length is 0, so the position becomes 0.
    position = std::clamp(double(seconds), 0.0, double(ClipLength()));
    Restarted();
}

int AudioSource::timeSamples() const {
    const AudioClip* c = clip.Get();
    return c != nullptr ? int(std::llround(position * c->frequency)) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    if (const AudioClip* c = clip.Get()) SetTime(float(double(std::max(samples, 0)) / c->frequency));
}

void AudioSource::OnEnable() {
    EnabledList().push_back(Ref<AudioSource>(this));
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stop has no check for being enabled, unlike Play, so it works while the source is being
    // disabled.
    Stop();
    std::erase_if(EnabledList(), [this](const Ref<AudioSource>& s) { return !s || s.Get() == this; });
}

void AudioSource::Update() {
    if (AudioListener::pause()) return;
    double step = Time::deltaTime();
    // Runs before the early return below, so one-shots expire even while the main clip is stopped
    // or paused.
    for (OneShot& shot : oneShots) shot.secondsLeft -= step;
    std::erase_if(oneShots, [](const OneShot& shot) { return shot.secondsLeft <= 0.0; });
    if (!playing || paused) return;
    if (delay > 0.0) {
        // Only the time left after the delay moves the clip: with 0.01 s to wait and a 0.016 s
        // frame, it advances by 0.006 s times pitch.
        const double waited = std::min(delay, step);
        delay -= waited;
        step -= waited;
    }
    position += step * double(pitch);
    const double length = ClipLength();
    // Ends a source whose clip is gone or empty, and keeps a zero length away from fmod below.
    if (length <= 0.0) {
        playing = false;
        position = 0.0;
    } else if (position >= length) {
        if (loop) {
            // Keeps the overshoot: 2.03 in a 2-second clip becomes 0.03. The generation stays the
            // same, because the renderer's voice wraps its own cursor and a resync would make it
            // jump.
            position = std::fmod(position, length);
        } else {
            playing = false;
            position = 0.0;
        }
    } else if (position < 0.0) {
        // Negative pitch plays backwards and wraps (looping) or ends at the start.
        if (loop)
            position = std::fmod(position, length) + length;
        else
            playing = false, position = 0.0;
    }
}

// Registers settings and three methods by name; the running state, such as position and delay, is
// left out.
void AudioSource::Reflect(TypeBuilder<AudioSource>& type) {
    type.Base<Behaviour>()
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("dopplerLevel", &AudioSource::dopplerLevel)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("panStereo", &AudioSource::panStereo)
        .Field("priority", &AudioSource::priority)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause);
}

void AudioListener::Reflect(TypeBuilder<AudioListener>& type) {
    type.Base<Behaviour>();
}
