/*
 * Plays the trailer's one-shot sounds and sets the level of its looping ones. The public Play
 * methods choose a clip and a volume and pass both to PlayOneTime, which copies the template
 * object, plays on the copy and schedules its removal. FindParts fills in missing sources and may
 * run at any time, so a sound can be asked for before Start.
 */
#include "truck/TrailerAudio.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"

namespace Orvex {

namespace {

constexpr float Inaudible = 0.01f;

// An empty list gives an empty reference, which PlayOneTime turns into silence.
Ref<AudioClip> AnyOf(const std::vector<Ref<AudioClip>>& clips) {
    if (clips.empty()) return {};
    return clips[std::size_t(Random::Range(0, int(clips.size())))];
}

Ref<AudioSource> SourceAt(const Ref<Transform>& root, std::string_view name) {
    const Ref<Transform> child = root->Find(name);
    return child ? child->GetComponent<AudioSource>() : Ref<AudioSource>();
}

}  // namespace

// Each lookup runs only while its reference is empty, so assigned sources are kept and a repeated
// call costs little once the parts are found.
void TrailerAudio::FindParts() {
    const Ref<Transform> root = transform();
    if (!chain) chain = SourceAt(root, "Chain");
    if (!swing) swing = SourceAt(root, "Swing");
    if (!legs) legs = SourceAt(root, "Legs");
    if (!connect) connect = SourceAt(root, "Connect");
    if (!connectAir) connectAir = SourceAt(root, "ConnectAir");
    // The whole object is kept here, not its source, because PlayOneTime instantiates it.
    if (!brakeTemplate)
        if (const Ref<Transform> found = root->Find("BrakeTemplate")) brakeTemplate = found->gameObject();
}

void TrailerAudio::Start() {
    FindParts();
    if (chain) chain->volume = NoiseVolume;
    if (swing) swing->volume = NoiseVolume;
}

void TrailerAudio::PlayOneTime(Ref<AudioClip> clip, float playVolume) {
    // Checked before the copy is made, so a silent request creates no object.
    if (playVolume < Inaudible || !clip) return;
    FindParts();
    if (!brakeTemplate) return;
    const Ref<GameObject> copy = Instantiate(brakeTemplate, transform());
    if (!copy) return;
    // The template is disabled, so its copy has to be switched on before the source can play.
    copy->SetActive(true);
    const Ref<AudioSource> source = copy->GetComponent<AudioSource>();
    // The source can still be inactive after that, for example under a disabled parent; then
    // nothing is played.
    if (source && source->isActiveAndEnabled()) {
        source->clip = clip;
        source->volume = playVolume;
        source->Play();
    }
    // This also runs when no source played, so unused copies do not pile up under the trailer.
    Object::Destroy(copy, clip->length());
}

void TrailerAudio::PlayBounceSound(bool isMid) {
    // NoiseVolume scales bumps together with the chain and swing, so setting it below 0.01 drops
    // bumps altogether.
    PlayOneTime(AnyOf(isMid ? _bounceMid : _bounce), NoiseVolume);
}

void TrailerAudio::PlayParkingBrakeSound(Ref<AudioClip> clip) {
    PlayOneTime(clip ? clip : AnyOf(parkingBrakes), 1.0f);
}

void TrailerAudio::PlayBrakeReleaseSound(Ref<AudioClip> clip) {
    PlayOneTime(clip ? clip : AnyOf(_brakeReleased), 1.0f);
}

void TrailerAudio::PlayBrakePressedSound() {
    PlayOneTime(AnyOf(_brakePressed), 1.0f);
}

void TrailerAudio::Reflect(TypeBuilder<TrailerAudio>& type) {
    type.Base<Behaviour>()
        .Field("_brakePressed", &TrailerAudio::_brakePressed)
        .Field("_brakeReleased", &TrailerAudio::_brakeReleased)
        .Field("_bounceMid", &TrailerAudio::_bounceMid)
        .Field("_bounce", &TrailerAudio::_bounce)
        .Field("parkingBrakes", &TrailerAudio::parkingBrakes)
        .Field("chain", &TrailerAudio::chain)
        .Field("swing", &TrailerAudio::swing)
        .Field("legs", &TrailerAudio::legs)
        .Field("connect", &TrailerAudio::connect)
        .Field("connectAir", &TrailerAudio::connectAir)
        .Field("brakeTemplate", &TrailerAudio::brakeTemplate)
        .Field("NoiseVolume", &TrailerAudio::NoiseVolume)
        .Field("volume", &TrailerAudio::volume);
}

}  // namespace Orvex
