/*
 * Supplies the smoothing step Blend and the sounds that surround the engine: gear changes, brakes,
 * the retarder and the air system. The tick methods work from the brake, throttle and speed values
 * already stored on the VehicleAudio and keep timers and played-once flags there, so they count on
 * being called repeatedly with the elapsed time. Clips are drawn from lists by AnyOf, and PlayIdle
 * avoids cutting off a sound in progress.
 */
#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "truck/DrivingInputRole.h"
#include "truck/TrailerAudio.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

Ref<AudioClip> AnyOf(const std::vector<Ref<AudioClip>>& clips) {
    if (clips.empty()) return {};
    return clips[std::size_t(Random::Range(0, int(clips.size())))];
}

// Plays a random clip of the list on the source when it is idle.
void PlayIdle(AudioSource* source, const std::vector<Ref<AudioClip>>& clips) {
    if (!source || clips.empty() || source->isPlaying()) return;
    source->clip = AnyOf(clips);
    source->Play();
}

}  // namespace

// Covers a share of the remaining gap: at rate 5 and a 0.02 second frame, 10 percent. The clamp
// stops a long frame from overshooting target.
void VehicleAudio::Blend(float& x, float target, float rate, float frameTime) {
    x += (target - x) * Mathf::Clamp01(rate * frameTime);
}

void VehicleAudio::GearChange() {
    const int g = int(gear);
    // A gear listed in no curve leaves curveIndex as it was, and if several curves list it the
    // last one wins.
    if (engine.useCurves)
        for (std::size_t i = 0; i < engine.curves.size(); ++i)
            if (std::find(engine.curves[i].gears.begin(), engine.curves[i].gears.end(), g) !=
                engine.curves[i].gears.end())
                curveIndex = int(i);
    // Gear air at most once a second.
    if (!extras.gearAirClips.empty() && Time::time() - lastGearChangeTime > 1.0f) {
        lastGearChangeTime = Time::time();
        if (extras.gearAir) {
            extras.gearAir->clip = AnyOf(extras.gearAirClips);
            extras.gearAir->Play();
        }
    }
    if (gear > lastGear && engine.hasTurboRelease && engine.turboRelease) {
        for (const Engine::TurboRelease& release : engine.turboReleaseClips) {
            if (float(release.minRpm) < rpm && rpm < float(release.maxRpm)) {
                engine.turboRelease->clip = release.clip;
                engine.turboRelease->Play();
                break;
            }
        }
    }
}

void VehicleAudio::BrakeTick(float dt) {
    if (brake > 0.3f && extras.brakeDisk) {
        if (speed > 1.0f)
            Blend(extras.brakeDisk->volume, 1.0f, 5.0f, dt);
        else
            Blend(extras.brakeDisk->volume, 0.0f, 20.0f, dt);
    }
    // Any braking rearms the release sound, so it plays once, on the first tick with the brake
    // back at 0.
    if (brake > 0.0f) brakeAirPlayedOnce = false;
    if (brake == 0.0f && !brakeAirPlayedOnce) {
        bool own = true;
        if (hasTrailer && trailerAudio) {
            trailerAudio->PlayBrakeReleaseSound();
            own = Random::Range(0, 4) == 0;
        }
        if (own) PlayIdle(extras.brakeAir.Get(), extras.brakeAirClips);
        if (truckInput) truckInput->SetBrakeTime(0.0f);
        brakeAirPlayedOnce = true;
    }
}

void VehicleAudio::RetarderAndAirTick(float dt) {
    const bool cruise = truck && truck->isCruiseControlActive;
    const float retarderOn = truck ? truck->retarder : 0.0f;
    if (AudioSource* source = engine.retarderSource.Get()) {
        const float share = Mathf::Clamp01(speed * 3.6f / 100.0f);
        if (retarderOn != 0.0f && !cruise && throttle == 0.0f) {
            // At a speed of 20, share is 0.72, so the volume heads for 1.08 and the pitch is 0.76.
            Blend(source->volume, 1.5f * share, 10.0f, dt);
            source->pitch = 0.4f + 0.5f * share;
            if (!source->isPlaying()) source->Play();
        } else {
            Blend(source->volume, 0.0f, 40.0f, dt);
            // Blend only approaches 0, so the source is stopped once the volume drops below 0.15.
            if (source->isPlaying() && source->volume < 0.15f) source->Stop();
        }
    }
    // Air extras while standing or creeping off the throttle.
    if (throttle == 0.0f && speedInKph < 10.0f) {
        // Both timers advance only here, so driving faster or pressing the throttle pauses them
        // and does not reset them.
        time += dt;
        if (time >= nextDryerPlayTime) {
            PlayIdle(extras.dryer.Get(), extras.dryerClips);
            time = 0.0f;
            nextDryerPlayTime = float(Random::Range(45, 90));
        }
        randomAirTime += dt;
        if (randomAirTime >= nextRandomAirPlayTime) {
            PlayIdle(extras.randomAir.Get(), extras.randomAirClips);
            randomAirTime = 0.0f;
            nextRandomAirPlayTime = float(Random::Range(5, 9));
        }
    }
}

}  // namespace Orvex
