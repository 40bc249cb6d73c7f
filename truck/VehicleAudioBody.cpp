/*
 * Turns wheel load changes, body contact and air speed into sound for a VehicleAudio. Bumps,
 * scratches and impacts go to PlayOneTime, which builds a short-lived object for one clip, while
 * dragging and wind drive looping sources through ProcessSpeedBasedAudio and
 * ProcessContinuousAudio. Bumps and scratches keep state between calls, the last force and the
 * last play times, so both depend on being called repeatedly.
 */
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Transform.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelState.h"
#include "truck/VehicleAudio.h"

namespace Orvex {

namespace {

constexpr float Inaudible = 0.01f;

float Share(float value, float from, float to) {
    return to == from ? 0.0f : Mathf::Clamp01((value - from) / (to - from));
}

}  // namespace

void VehicleAudio::DoWheelBumpAudio() {
    if (!vehicle || !wheels.bumpAudioClip) return;
    const std::vector<VehiclePhysics::WheelState>& states = vehicle->wheelStates();
    // The per-wheel records are matched by index, so nothing runs until there is one for each
    // wheel state.
    if (m_audioData.size() != states.size()) return;
    const float now = Time::fixedTime();
    for (std::size_t i = 0; i < states.size(); ++i) {
        WheelAudioData& data = m_audioData[i];
        const float delta = states[i].verticalForce - data.lastDownforce;
        // Stored on each pass, even when no bump sounds, so delta is the change since the previous
        // call and not since the last bump.
        data.lastDownforce = states[i].verticalForce;
        if (delta > wheels.bumpMinForceDelta && now - data.lastWheelBumpTime > 0.1f) {
            ProcessWheelBumpAudio(delta, transform()->position());
            data.lastWheelBumpTime = now;
        }
    }
}

void VehicleAudio::ProcessWheelBumpAudio(float suspensionForceDelta, Vector3 position) {
    // With limits of 2000 and 10000, a rise of 6000 gives a share of 0.5 and a volume halfway
    // between the two bump volumes.
    const float share = Share(suspensionForceDelta, wheels.bumpMinForceDelta, wheels.bumpMaxForceDelta);
    PlayOneTime(wheels.bumpAudioClip, position, minBumpVolume + (maxBumpVolume - minBumpVolume) * share,
                1.0f);
}

void VehicleAudio::DoBodyDragAudio() {
    if (!vehicle) return;
    const VehiclePhysics::ContactReport& drag = vehicle->currentDrag();
    const float v = drag.speed();
    // The source that doesn't match the contact gets speed 0, which is below a positive cutout
    // speed and so stops it. minPitch is passed twice, so the pitch stays flat until minSpeed.
    ProcessSpeedBasedAudio(drags.hardDragAudioSource.Get(), drag.isHard ? v : 0.0f, dragCutoutSpeed,
                           drags.minSpeed, drags.maxSpeed, drags.minPitch, drags.minPitch, drags.maxPitch,
                           drags.minVolume, drags.maxVolume);
    ProcessSpeedBasedAudio(drags.softDragAudioSource.Get(), drag.isHard ? 0.0f : v, dragCutoutSpeed,
                           drags.minSpeed, drags.maxSpeed, drags.minPitch, drags.minPitch, drags.maxPitch,
                           drags.minVolume, drags.maxVolume);
    if (drags.scratchAudioClip && v > drags.scratchMinSpeed && drag.isHard &&
        Random::Value() < drags.scratchRandomThreshold &&
        Time::time() - m_lastScratchTime > drags.scratchMinInterval) {
        PlayOneTime(drags.scratchAudioClip, vehicle->transform()->TransformPoint(drag.localPosition),
                    Random::Range(drags.scratchMinVolume, drags.scratchMaxVolume),
                    Random::Range(drags.scratchMinPitch, drags.scratchMaxPitch));
        m_lastScratchTime = Time::time();
    }
}

void VehicleAudio::DoWindAudio() {
    if (!wind.windAudioSource) return;
    const Ref<Physics::Rigidbody> body = vehicle ? vehicle->body() : Ref<Physics::Rigidbody>();
    const float v = body ? body->velocity().Magnitude() : 0.0f;
    ProcessContinuousAudio(wind.windAudioSource.Get(), Share(v, wind.minSpeed, wind.maxSpeed), wind.minPitch,
                           wind.maxPitch, 0.0f, wind.maxVolume);
}

void VehicleAudio::DoImpactAudio() {
    if (!vehicle || (!impacts.hardImpactAudioClip && !impacts.softImpactAudioClip)) return;
    const VehiclePhysics::ContactReport& impact = vehicle->lastImpact();
    const float v = impact.speed();
    if (v <= impacts.minSpeed) return;
    const float r = Share(v, impacts.minSpeed, impacts.maxSpeed);
    // A soft impact falls back to the hard clip when there is no soft one. A hard impact with no
    // hard clip leaves clip null, and PlayOneTime then drops it.
    const Ref<AudioClip> clip = !impact.isHard && impacts.softImpactAudioClip ? impacts.softImpactAudioClip
                                                                              : impacts.hardImpactAudioClip;
    const float volume = impacts.minVolume + (impacts.maxVolume - impacts.minVolume) * r +
                         Random::Range(-impacts.randomVolume, impacts.randomVolume);
    const float pitch = impacts.minPitch + (impacts.maxPitch - impacts.minPitch) * r +
                        Random::Range(-impacts.randomPitch, impacts.randomPitch);
    PlayOneTime(clip, vehicle->transform()->TransformPoint(impact.localPosition), volume, pitch);
}

void VehicleAudio::PlayOneTime(Ref<AudioClip> clip, Vector3 position, float volume, float pitch) {
    if (volume < Inaudible || pitch < Inaudible || !clip) return;
    Ref<GameObject> shot;
    Ref<AudioSource> source;
    if (audioTemplate) {
        shot = Instantiate(audioTemplate->gameObject(), position, Quaternion::identity,
                           audioTemplate->transform()->parent());
        if (!shot) return;
        shot->SetActive(true);
        source = shot->GetComponent<AudioSource>();
    } else {
        const Ref<Transform> parent = vehicle ? vehicle->transform() : transform();
        shot = GameObject::Create("One shot audio", parent);
        shot->transform()->SetPosition(position);
        source = shot->AddComponent<AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.0f;
    }
    // A template copy can lack a source or sit under an inactive parent; then nothing plays, but
    // the object is still destroyed below.
    if (source && source->isActiveAndEnabled()) {
        source->clip = clip;
        source->volume = volume;
        source->pitch = pitch;
        source->dopplerLevel = 0.0f;
        source->loop = false;
        source->Play();
    }
    // A slower pitch stretches playback: a 2 second clip at pitch 0.5 needs 4 seconds. The check
    // at the top keeps pitch at 0.01 or more, so this never divides by zero.
    Object::Destroy(shot, clip->length() / pitch);
}

}  // namespace Orvex
