// The running sounds of a coupled trailer: chain and load swing at speed, bounces, wheel bumps and
// air-brake puffs (part of TrailerController).
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Mathf.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/vehicle/Vehicle.h"
#include "engine/vehicle/WheelState.h"
#include "truck/TrailerAudio.h"
#include "truck/TrailerController.h"
#include "truck/VehicleController.h"

namespace Orvex {

namespace {

constexpr float ChainKph = 30.0f, SwingKph = 50.0f, FadeKph = 20.0f;
constexpr float BounceKph = 60.0f;
constexpr float BumpKph = 5.0f;
constexpr float BumpForce = 15000.0f, BigBumpForce = 30000.0f;  // N more than the wheel before
constexpr float BumpPause = 0.5f;

// A loop that starts above its speed and fades in over the next FadeKph.
void SpeedLoop(const Ref<AudioSource>& source, bool& playing, float speed, float from, float noise) {
    if (!source) return;
    if (playing) {
        source->volume = noise * Mathf::Clamp01((speed - from) / FadeKph);
        if (speed < from) {
            source->Stop();
            playing = false;
        }
    } else if (speed > from) {
        source->Play();
        playing = true;
    }
}

}  // namespace

void TrailerController::ChainAndSwing() {
    if (!trailerAudio) return;
    SpeedLoop(trailerAudio->chain, _chainPlaying, speed, ChainKph, trailerAudio->NoiseVolume);
    chainVolume = trailerAudio->chain ? trailerAudio->chain->volume : 0.0f;
    SpeedLoop(trailerAudio->swing, _swingPlaying, speed, SwingKph, trailerAudio->NoiseVolume);
    swingVolume = trailerAudio->swing ? trailerAudio->swing->volume : 0.0f;
}

void TrailerController::BounceSound() {
    if (!trailerAudio || trailerAudio->_bounce.empty() || trailerAudio->_bounceMid.empty()) return;
    if (speed <= BounceKph) return;
    lastBouncePlayTime += Time::deltaTime();
    if (lastBouncePlayTime < nextBouncePlay) return;
    lastBouncePlayTime = 0.0f;
    nextBouncePlay = float(Random::Range(2, 15));  // whole seconds 2 .. 14
    trailerAudio->PlayBounceSound(Random::Range(0, 2) == 0);
}

void TrailerController::WheelBumps() {
    if (!trailerAudio || speed < BumpKph) return;
    if (bounceBumpPlaying) {
        bumpBouncePlayed += Time::deltaTime();
        if (bumpBouncePlayed > BumpPause) {
            bumpBouncePlayed = 0.0f;
            bounceBumpPlaying = false;
        }
        return;
    }
    if (!trailerController) return;
    // Each wheel is compared with the wheel before it (the first with the last of the frame before).
    for (const VehiclePhysics::WheelState& wheel : trailerController->wheelStates()) {
        const float delta = wheel.verticalForce - lastDownforce;
        lastDownforce = wheel.verticalForce;
        suspensionForceDelta = delta;
        if (delta > BumpForce) {
            trailerAudio->PlayBounceSound(delta <= BigBumpForce);
            bounceBumpPlaying = true;
            return;
        }
    }
}

void TrailerController::BrakePuffs() {
    const Ref<VehicleController> truck = CurrentTruck();
    if (!truck || truck->engineWorking != 1 || truck->brake <= 0.0f) return;
    brakePlayTime += Time::deltaTime();
    if (std::fabs(speed) <= 0.5f || brakePlayTime <= brakePlayWait || !trailerAudio) return;
    trailerAudio->PlayBrakePressedSound();
    brakePlayTime = 0.0f;
    brakePlayCount += 1.0f;
    if (brakePlayCount > 5.0f) {
        brakePlayCount = 0.0f;
        brakePlayWait = 1.8f;
    } else {
        brakePlayWait = 0.6f;
    }
}

}  // namespace Orvex
