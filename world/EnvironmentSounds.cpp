/*
 * Plays looping beds and occasional one-shots, all copied from one template child. SetSounds
 * rebuilds the beds for city or highway, while Update fades the shared `volume` with the rain and
 * runs the timer for the random draws. Update does nothing until Enabled, called on player spawn,
 * has found the sky values. Start has to find the template before SetSounds or PlayOneTime can
 * create anything, unless the reflected field already holds it.
 */
#include "world/EnvironmentSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "game/GameManager.h"
#include "world/SkyValues.h"

namespace Orvex {

namespace {

constexpr float DrawSeconds = 15.0f;
// A time constant, not a total length: each frame covers dt / 5 of the remaining distance, so
// falling from 1 to the 0.05 cut-off takes about 15 seconds.
constexpr float FadeSeconds = 5.0f;

Ref<SkyValues> Sky() {
    const Ref<GameManager> game = GameManager::Instance();
    return game ? RefCast<SkyValues>(game->skyValues) : Ref<SkyValues>();
}

}  // namespace

void EnvironmentSounds::Awake() {
    if (const Ref<GameManager> game = GameManager::Instance()) {
        const Ref<EnvironmentSounds> self = RefCast<EnvironmentSounds>(Ref<Component>(this));
        spawnListener = game->onPlayerSpawn.AddListener([self] {
            if (self) self->Enabled();
        });
    }
}

void EnvironmentSounds::OnDestroy() {
    // Zero means Awake found no game manager and registered nothing.
    if (spawnListener == 0) return;
    if (const Ref<GameManager> game = GameManager::Instance())
        game->onPlayerSpawn.RemoveListener(spawnListener);
}

void EnvironmentSounds::Start() {
    if (const Ref<Transform> found = transform()->Find("Template")) templateObject = found->gameObject();
    loops.clear();
}

void EnvironmentSounds::Enabled() {
    isSet = static_cast<bool>(Sky());
}

void EnvironmentSounds::SetSounds(bool isInCity) {
    inCity = isInCity;
    loops.clear();
    const Ref<Transform> self = transform();
    // Counts down so that a child leaving the list cannot shift the indices still to be visited.
    for (int i = self->childCount() - 1; i >= 0; --i) {
        const Ref<Transform> child = self->GetChild(i);
        // The template is needed for further copies, and one-shots keep their "Clone" name and are
        // left to their own timed destruction.
        if (child->name() == "Template" || child->name().find("Clone") != std::string::npos) continue;
        Object::Destroy(child->gameObject());
    }
    if (!templateObject) return;
    for (const EnvironmentSound& sound : sounds) {
        if (!sound.Loop || !sound.clip || !Matches(sound)) continue;
        const Ref<GameObject> bed = Instantiate(templateObject, self);
        // The clip's name replaces the "Clone" name. That lets the next SetSounds remove this bed,
        // and lets PlayRandomSounds see that the clip is already looping.
        bed->SetName(sound.clip->name());
        const Ref<AudioSource> audio = bed->GetComponent<AudioSource>();
        bed->SetActive(true);
        if (!audio) continue;
        audio->clip = sound.clip;
        audio->loop = true;
        audio->volume = volume;
        audio->Play();
        loops.push_back(audio);
    }
}

void EnvironmentSounds::SetBedVolume() {
    for (const Ref<AudioSource>& bed : loops)
        if (bed) bed->volume = volume;
}

void EnvironmentSounds::Update() {
    if (!isActive || !isSet) return;
    const float dt = Time::deltaTime();
    if (isRaining) {
        if (volume == 0.0f) return;
        volume *= 1.0f - Mathf::Clamp01(dt / FadeSeconds);
        // Scaling alone would only approach zero, so small values snap to it; the check above then
        // skips the work while the rain lasts.
        if (volume <= 0.05f) volume = 0.0f;
        SetBedVolume();
        return;
    }
    // After rain the ambience comes back with the same time constant.
    if (volume != 1.0f) {
        volume += (1.0f - volume) * Mathf::Clamp01(dt / FadeSeconds);
        if (volume >= 0.95f) volume = 1.0f;
        SetBedVolume();
    }
    // Reached only without rain, so the timer holds its value during a shower and goes on from
    // there.
    time += dt;
    if (time <= DrawSeconds) return;
    time = 0.0f;
    PlayRandomSounds();
}

void EnvironmentSounds::PlayRandomSounds() {
    const Ref<SkyValues> sky = Sky();
    // Without sky values the hour counts as 0, so only sounds whose window includes midnight can
    // play.
    const int hour = sky ? int(sky->hour()) : 0;
    for (const EnvironmentSound& sound : sounds) {
        if (sound.Loop || !Matches(sound) || !sound.clip) continue;
        if (transform()->Find(sound.clip->name())) continue;  // a bed plays this clip
        if (!BetweenTime(hour, sound.StartTime, sound.EndTime)) continue;
        // The larger Probability is, the rarer the sound: at 20 about one draw in four falls below
        // 5, while at 5 or less practically every draw does.
        if (Random::Range(0.0f, sound.Probability) < 5.0f) PlayOneTime(sound.clip);
    }
}

bool EnvironmentSounds::BetweenTime(int hour, int startTime, int endTime) {
    // Both ends are inclusive. A window from 22 to 5 takes the second form: 23 passes the first
    // test, 3 the second, and 12 fails both.
    if (startTime <= endTime) return hour >= startTime && hour <= endTime;
    return hour >= startTime || hour <= endTime;  // over midnight
}

void EnvironmentSounds::PlayOneTime(Ref<AudioClip> clip) {
    if (!clip || volume < 0.01f || !templateObject) return;
    go = Instantiate(templateObject, transform());
    go->SetActive(true);
    source = go->GetComponent<AudioSource>();
    if (source && source->isActiveAndEnabled()) {
        source->clip = clip;
        source->volume = volume;
        source->Play();
    }
    // The copy lives exactly one clip length. `go` and `source` are overwritten by the next
    // one-shot, so they refer only to the latest.
    Object::Destroy(go, clip->length());
}

void EnvironmentSounds::SetInterior(bool isOut, float windowPosition) {
    // Inside, a window position of 1 gives 0.1, 0.75 gives 0.55, and 0.5 or lower already gives
    // the full 1.
    volume = isOut ? 1.0f : 0.1f + 0.9f * Mathf::Clamp01(2.0f * (1.0f - windowPosition));
    for (const Ref<AudioSource>& audio : GetComponentsInChildren<AudioSource>(true)) audio->volume = volume;
}

void EnvironmentSounds::EnvironmentSound::Reflect(TypeBuilder<EnvironmentSound>& type) {
    type.Field("clip", &EnvironmentSound::clip)
        .Field("InCity", &EnvironmentSound::InCity)
        .Field("InHighway", &EnvironmentSound::InHighway)
        .Field("StartTime", &EnvironmentSound::StartTime)
        .Field("EndTime", &EnvironmentSound::EndTime)
        .Field("Loop", &EnvironmentSound::Loop)
        .Field("Probability", &EnvironmentSound::Probability);
}

void EnvironmentSounds::Reflect(TypeBuilder<EnvironmentSounds>& type) {
    type.Base<Behaviour>()
        .Field("isActive", &EnvironmentSounds::isActive)
        .Field("sounds", &EnvironmentSounds::sounds)
        .Field("template", &EnvironmentSounds::templateObject)
        .Field("inCity", &EnvironmentSounds::inCity)
        .Method("SetSounds", &EnvironmentSounds::SetSounds);
}

}  // namespace Orvex
