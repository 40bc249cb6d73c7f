/*
 * Produces the rolling, skidding and off-road tyre sounds and holds the two helpers that shape a
 * looping source from a ratio or a speed. DoTireAudio adds up slip and speed over the grounded
 * wheels, smooths the results in m_skidRatio and m_offroadSpeed, and passes them to those helpers.
 * PlayTireNoise ignores the wheel states and works from speedInKph, with one source per speed
 * band.
 */
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelState.h"
#include "truck/VehicleAudio.h"

namespace Orvex {

namespace {

// clamp01((value - from) / (to - from)), 0 when the range is empty.
float Share(float value, float from, float to) {
    return to == from ? 0.0f : Mathf::Clamp01((value - from) / (to - from));
}

// Can be called every tick: a source already playing is left to run and does not restart.
void PlayLooped(AudioSource& audio) {
    if (!audio.isPlaying() && audio.isActiveAndEnabled()) {
        audio.loop = true;
        audio.Play();
    }
}

}  // namespace

void VehicleAudio::ProcessContinuousAudio(AudioSource* audio, float ratio, float minPitch, float maxPitch,
                                          float minVolume, float maxVolume) {
    if (!audio) return;
    const float r = Mathf::Clamp01(ratio);
    audio->pitch = minPitch + (maxPitch - minPitch) * r;
    audio->volume = minVolume + (maxVolume - minVolume) * r;
    PlayLooped(*audio);
}

void VehicleAudio::ProcessSpeedBasedAudio(AudioSource* audio, float value, float cutoutSpeed, float minSpeed,
                                          float maxSpeed, float cutoutPitch, float minPitch, float maxPitch,
                                          float minVolume, float maxVolume) {
    if (!audio) return;
    if (value < cutoutSpeed) {
        if (audio->isPlaying()) audio->Stop();
        return;
    }
    // Between the cutout and minSpeed the sound swells in. With a cutout of 2 and a minSpeed of 6,
    // a value of 4 gives half of minVolume and the pitch midway; at 6 both branches agree, so
    // there is no jump.
    if (value < minSpeed) {
        const float r = Share(value, cutoutSpeed, minSpeed);
        audio->pitch = cutoutPitch + (minPitch - cutoutPitch) * r;
        audio->volume = minVolume * r;
    } else {
        const float r = Share(value, minSpeed, maxSpeed);
        audio->pitch = minPitch + (maxPitch - minPitch) * r;
        audio->volume = minVolume + (maxVolume - minVolume) * r;
    }
    PlayLooped(*audio);
}

void VehicleAudio::DoTireAudio(float dt) {
    float skid = 0.0f, offroad = 0.0f;
    int offroadWheels = 0;
    if (vehicle) {
        for (const VehiclePhysics::WheelState& state : vehicle->wheelStates()) {
            if (!state.grounded) continue;
            // A grounded wheel without a ground material counts as being on a hard surface and
            // adds to the skid.
            if (state.hasGroundMaterial &&
                state.groundMaterial.surfaceType != VehiclePhysics::SurfaceType::Hard) {
                offroad += state.velocity.Magnitude() + std::fabs(state.tyreSlip.y);
                ++offroadWheels;
            } else {
                skid += Share(state.combinedSlip, wheels.skidMinSlip, wheels.skidMaxSlip);
            }
        }
    }
    // skid is a sum over wheels, so two wheels at 0.5 already aim for full skid;
    // ProcessContinuousAudio clamps anything above 1.
    Blend(m_skidRatio, skid, skidRatioChangeRate, dt);
    ProcessContinuousAudio(wheels.skidAudioSource.Get(), m_skidRatio, wheels.skidMinPitch,
                           wheels.skidMaxPitch, 0.0f, wheels.skidMaxVolume);
    // Averages the off-road wheels, so 4 and 6 give 5. One wheel needs no division, and with none
    // the sum stays 0.
    if (offroadWheels >= 2) offroad /= float(offroadWheels);
    PlayTireNoise(dt);
    Blend(m_offroadSpeed, offroad, offroadSpeedChangeRate, dt);
    ProcessSpeedBasedAudio(wheels.offroadAudioSource.Get(), m_offroadSpeed, offroadCutoutSpeed,
                           wheels.offroadMinSpeed, wheels.offroadMaxSpeed, 0.0f, wheels.offroadMinPitch,
                           wheels.offroadMaxPitch, wheels.offroadMinVolume, wheels.offroadMaxVolume);
}

void VehicleAudio::PlayTireNoise(float dt) {
    const float k = speedInKph;
    const float top = isInterior ? maxTireNoiseVolInterior : maxTireNoiseVol;
    const std::size_t n = wheels.tireNoises.size();
    for (std::size_t i = 0; i < n; ++i) {
        AudioSource* source = wheels.tireNoises[i].audioSource.Get();
        if (!source) continue;
        const bool last = i + 1 == n;
        // Band edges are stretched so neighbours can overlap: 40 to 80 covers 28 to 104, where 66
        // km/h gives x = 0.5. The last band keeps its own top.
        const float lo = float(wheels.tireNoises[i].minSpeed) * 0.7f;
        const float hi = float(wheels.tireNoises[i].maxSpeed) * (last ? 1.0f : 1.3f);
        if (lo <= k && k <= hi) {
            if (!source->isPlaying()) source->Play();
            const float x = hi > lo ? (k - lo) / (hi - lo) : 1.0f;
            source->volume = x * top;
            source->pitch = defTireNoisePitch + maxTireNoisePitch * x;
        } else if (last && k > hi) {
            // Past the top band the noise keeps rising in pitch.
            if (!source->isPlaying()) source->Play();
            source->volume = top;
            // Carries on from the pitch at x = 1, adding 0.1 for each 20 km/h above hi.
            source->pitch = defTireNoisePitch + maxTireNoisePitch + (k - hi) * 0.005f;
        } else {
            Blend(source->volume, 0.0f, 3.0f, dt);
            source->pitch = defTireNoisePitch;
        }
    }
}

}  // namespace Orvex
