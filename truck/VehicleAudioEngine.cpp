/*
 * Models the engine's sound from the truck's state. EngineTick copies that state in, moves a set
 * of group volumes towards targets with Blend, writes them to the mixer and then sets the source
 * of each rpm band. While the engine works, EngineWorkingTick picks the targets from gear, load
 * and throttle and also runs the gear, brake, retarder and air sounds. The volumes are members
 * that carry over between ticks, so Blend continues from where the last tick left them.
 */
#include <algorithm>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "truck/TrailerAudio.h"
#include "truck/VehicleAudio.h"
#include "truck/VehicleController.h"

namespace Orvex {

void VehicleAudio::EngineTick(float dt) {
    if (truck) {
        const VehicleController& t = *truck;
        rpm = t.rpm;
        throttle = t.throttle;
        brake = t.brake;
        gear = float(t.gear);
        engineLoad = t.engineLoad;
        isGearChanging = t.isGearChanging;
        fuelRate = t.fuelRate;
        speed = t.speed;
        speedInKph = t.speedInKphValue;
        engineStarting = t.engineStarting;
        engineWorking = t.engineWorking;
        isInterior = t.isInterior;
        // Gives a level from -10 to 0: window positions from 0 to 0.5 give 0, 0.75 gives -5 and 1
        // gives -10.
        if (isInterior)
            interiorSoundVolume = Mathf::Clamp01((1.0f - t.windowPosition) * 2.0f) * 10.0f - 10.0f;
    }
    // Start and stop play once per transition.
    if (engineStarting == 1 && !engineStartPlayedOnce) {
        // The two flags clear each other, so a start has to come before the stop sound can play
        // again.
        engineStartPlayedOnce = true;
        engineStopPlayedOnce = false;
        if (engine.engineStartStop && engine.engineStart) {
            engine.engineStartStop->clip = engine.engineStart;
            engine.engineStartStop->Play();
        }
    }
    if (engineWorking == 0) {
        Blend(unloadVolume, -50.0f, 2.0f, dt);
        Blend(loadVolume, -50.0f, 2.0f, dt);
        Blend(exhaustVolmue, -50.0f, 2.0f, dt);
        Blend(noFuelVolume, -50.0f, 2.0f, dt);
        Blend(turboVolume, 0.0f, 2.0f, dt);
        Blend(engineBrakeVolume, 0.0f, 2.0f, dt);
        // EngineWorkingTick, which otherwise sets these two sources, does not run while the engine
        // is off, so the fading volumes are written here.
        if (engine.turbo.source) engine.turbo.source->volume = turboVolume;
        if (engine.engineBrake.source) engine.engineBrake.source->volume = engineBrakeVolume;
        if (!engineStopPlayedOnce && engineStarting == 0) {
            engineStopPlayedOnce = true;
            engineStartPlayedOnce = false;
            if (engine.engineStartStop && engine.engineStop) {
                engine.engineStartStop->clip = engine.engineStop;
                engine.engineStartStop->Play();
            }
        }
    } else {
        EngineWorkingTick(dt);
    }
    // BrakeTick only handles the disk above 0.3 brake, so this fades it out at full release.
    // Between the two its volume holds still.
    if (brake == 0.0f && extras.brakeDisk) Blend(extras.brakeDisk->volume, 0.0f, 20.0f, dt);
    WriteMixer();
    for (Engine::Sound& sound : engine.sounds) PlayEngineSound(sound, engine.useCurves ? curve : rpm, dt);
}

void VehicleAudio::EngineWorkingTick(float dt) {
    const bool cruise = truck && truck->isCruiseControlActive;
    if (extras.hasShaft && extras.shaft) {
        if (speed < 10.0f) {
            if (extras.shaft->isPlaying()) extras.shaft->Stop();
        } else {
            // At 75 km/h the volume is 0.5 and the pitch 0.8125, so the shaft gets louder and
            // lower as speed rises.
            extras.shaft->volume = Mathf::Clamp01(speedInKph / 150.0f);
            extras.shaft->pitch = 1.0f - Mathf::Clamp01(speedInKph / 400.0f);
            if (!extras.shaft->isPlaying()) extras.shaft->Play();
        }
    }

    // Group levels by the engine's state.
    const bool neutral = gear == 0.0f;
    if (isGearChanging) {
        // In neutral a gear change leaves the load, unload and exhaust levels where they are; only
        // the turbo fades.
        if (!neutral) {
            if (throttle > 0.0f || cruise) {
                Blend(unloadVolume, 0.0f, 10.0f, dt);
                Blend(loadVolume, -20.0f, 5.0f, dt);
                Blend(exhaustVolmue, -5.0f, 10.0f, dt);
                Blend(noFuelVolume, -2.0f, 10.0f, dt);
            } else if (brake > 0.0f) {
                Blend(exhaustVolmue, -5.0f, 10.0f, dt);
            } else {
                Blend(unloadVolume, -10.0f, 5.0f, dt);
                Blend(loadVolume, 0.0f, 10.0f, dt);
                Blend(exhaustVolmue, -5.0f, 10.0f, dt);
            }
        }
        Blend(turboVolume, 0.0f, 5.0f, dt);
    } else if (engineLoad > 0.0f) {
        if (throttle != 0.0f || cruise) {
            const float top = neutral ? 0.4f : engine.turbo.maxVolume;
            Blend(unloadVolume, -15.0f, 20.0f, dt);
            Blend(loadVolume, 0.0f, 20.0f, dt);
            Blend(exhaustVolmue, 0.0f, 20.0f, dt);
            // The turbo rises from 1100 rpm to its top at 1600, so 1350 rpm aims for half of top.
            Blend(turboVolume, top * Mathf::Clamp01((rpm - 1100.0f) / 500.0f), 5.0f, dt);
        } else {
            Blend(unloadVolume, 0.0f, 3.0f, dt);
            Blend(loadVolume, -20.0f, 3.0f, dt);
            Blend(exhaustVolmue, -15.0f, 3.0f, dt);
            Blend(turboVolume, 0.0f, 5.0f, dt);
        }
    } else if (engine.dropUnloadVolumeOnIdle && neutral) {
        Blend(unloadVolume, rpm < 650.0f ? 0.0f : -4.0f, rpm < 650.0f ? 5.0f : 10.0f, dt);
        Blend(loadVolume, -20.0f, 10.0f, dt);
        Blend(exhaustVolmue, -20.0f, 10.0f, dt);
        Blend(turboVolume, 0.0f, 7.0f, dt);
    } else {
        Blend(unloadVolume, 0.0f, 5.0f, dt);
        Blend(loadVolume, -20.0f, 4.0f, dt);
        Blend(exhaustVolmue, -5.0f, 5.0f, dt);
        Blend(turboVolume, 0.0f, 2.0f, dt);
    }

    // Coasting with the fuel cut off, and the engine brake.
    if (isGearChanging) {
        engineBrakeVolume = 0.0f;
    } else if (fuelRate >= 1.0f || gear <= 0.0f || throttle >= 0.1f) {
        Blend(noFuelVolume, -50.0f, 2.0f, dt);
        engineBrakeVolume = 0.0f;
    } else {
        // Moves unloadVolume a second time in this tick, after the step taken by the group levels
        // above, so coasting pulls it harder towards 0.
        Blend(unloadVolume, 0.0f, 5.0f, dt);
        // Above 1300 rpm the engine brake aims 0.2 below its maximum, from 900 to 1300 at the
        // maximum itself, and below 900 it fades out.
        if (rpm > 1300.0f) {
            Blend(engineBrakeVolume, engine.engineBrake.maxVolume - 0.2f, 1.0f, dt);
            Blend(noFuelVolume, 0.0f, 5.0f, dt);
        } else {
            Blend(noFuelVolume, -5.0f, 2.0f, dt);
            if (rpm < 900.0f)
                Blend(engineBrakeVolume, 0.0f, 1.0f, dt);
            else
                Blend(engineBrakeVolume, engine.engineBrake.maxVolume, 2.0f, dt);
        }
    }

    if (engine.turbo.isActive && engine.turbo.source) {
        AudioSource& s = *engine.turbo.source;
        s.pitch = 0.8f + 0.3f * std::clamp(2.0f * turboVolume, 0.0f, 1.0f);
        s.volume = turboVolume;
        if (!s.isPlaying()) s.Play();
    }
    if (engine.engineBrake.isActive && engine.engineBrake.source) {
        AudioSource& s = *engine.engineBrake.source;
        s.pitch = 0.9f + 0.5f * Mathf::Clamp01((rpm - 900.0f) / 1300.0f);
        s.volume = engineBrakeVolume;
        if (!s.isPlaying()) s.Play();
    }

    // GearChange can pick a new curveIndex, so it has to run before the curve is looked up below.
    if (gear != lastGear) GearChange();
    BrakeTick(dt);

    // The sound rpm from the gear's curve; without a curve for it, the rpm itself.
    const float range = engine.maxRpm - engine.minRpm;
    // The curve works on rpm scaled to 0 to 1. With limits of 600 and 2600, 1600 rpm is read at
    // 0.5, and a result of 0.7 becomes 2000.
    if (engine.useCurves && curveIndex >= 0 && std::size_t(curveIndex) < engine.curves.size() &&
        range != 0.0f)
        curve = engine.minRpm +
                engine.curves[std::size_t(curveIndex)].curve.Evaluate((rpm - engine.minRpm) / range) * range;
    else
        curve = rpm;

    RetarderAndAirTick(dt);
}

void VehicleAudio::WriteMixer() {
    const float interior = isInterior ? interiorSoundVolume : 0.0f;
    if (mixer) {
        mixer->SetFloat("Unload", unloadVolume + interior);
        mixer->SetFloat("Load", loadVolume + interior);
        mixer->SetFloat("Exhaust", exhaustVolmue + interior);
        mixer->SetFloat("NoFuel", noFuelVolume + interior);
        mixer->SetFloat("Other", interior);
        // Outside the cab the trailer's group takes the trailer audio's volume as decibels (1 by
        // default, so +1 dB), as the sound model has always done.
        if (hasTrailer && trailerAudio)
            mixer->SetFloat("TrailerSfx", isInterior ? interiorSoundVolume : trailerAudio->volume);
    }
}

void VehicleAudio::PlayEngineSound(Engine::Sound& sound, float r, float dt) {
    const float m = engine.rpmMultiplier;
    const float range = engine.maxRpm - engine.minRpm;
    const std::size_t n = sound.data.size();
    for (std::size_t i = 0; i < n; ++i) {
        Engine::Data& band = sound.data[i];
        // The multiplier widens each band so neighbours can overlap and crossfade: with 0.1, a
        // band of 1000 to 1500 is heard between 900 and 1650.
        const float lo = (1.0f - m) * float(band.minRpm);
        const float hi = (1.0f + m) * float(band.maxRpm);
        const float p = float(band.pitch);
        AudioSource* source = band.audioSource.Get();
        const float bandPitch = band.pitchMultiplier != 0.0f ? band.pitchMultiplier : 1.0f;
        if (lo < r && r < hi) {
            if (source && !source->isPlaying()) source->Play();
            float fade;
            // The fade peaks at the band's pitch rpm. With edges of 900 and 1650 and a pitch rpm
            // of 1200, a middle band gets 0.5 at both 1050 and 1425. The last band holds 1 above
            // its pitch rpm, having no higher neighbour to fade into.
            if (r < p)
                fade = i == 0 ? band.volume : (p > lo ? Mathf::Clamp01((r - lo) / (p - lo)) : 1.0f);
            else
                fade = i + 1 == n ? 1.0f : (hi > p ? Mathf::Clamp01((hi - r) / (hi - p)) : 1.0f);
            band.percentage = fade;
            if (source) {
                source->volume = band.volume * fade;
                const float shift = range != 0.0f ? (r - p) / range : 0.0f;
                source->pitch = (1.0f + sound.pitchMultiplier * shift) * bandPitch;
            }
        } else {
            // Continues from the last fade stored while in range, so the band dies away instead of
            // cutting off; the source is not stopped here.
            Blend(band.percentage, 0.0f, 3.0f, dt);
            if (source) {
                source->volume = band.volume * band.percentage;
                source->pitch = bandPitch;
            }
        }
    }
}

}  // namespace Orvex
