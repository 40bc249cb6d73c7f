/*
 * Runs a storm cycle as two cooperating loops. The CountStrike coroutine counts steps and decides
 * when Flash and Thunder happen, while Update turns the resulting state into light, glow and
 * particles frame by frame. They share two flags: striking says that a flash is running, and
 * isSetFalse says that its objects have already been switched off. Awake has to create the two
 * waits before OnEnable starts the coroutine, which dereferences them.
 */
#include "world/Lightning.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Invariant.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Find.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/sky/SkyDome.h"
#include "game/GameManager.h"
#include "world/SkyTrace.h"

namespace Orvex {

namespace {

template <class T>
Ref<T> OnChild(const Transform& root, std::string_view name) {
    const Ref<Transform> child = root.Find(name);
    return child ? child->GetComponent<T>() : Ref<T>();
}

}  // namespace

void Lightning::Awake() {
    shortWait = std::make_shared<const WaitForSeconds>(1.0f);
    shortWaitStrike = std::make_shared<const WaitForSeconds>(1.33f);
    const Transform& root = *transform();
    // Only unset references are looked up, so one assigned beforehand is kept.
    if (!myLight) myLight = OnChild<Light>(root, "Light");
    if (!particle) particle = OnChild<ParticleSystem>(root, "Particle");
    if (!particleRenderer) particleRenderer = OnChild<ParticleSystemRenderer>(root, "Particle");
    if (!additiveRenderer) additiveRenderer = OnChild<MeshRenderer>(root, "Additive");
    if (!audio1) audio1 = GetComponent<AudioSource>();
    if (!sky) sky = FindObjectOfType<ProceduralSky::SkyDome>();
}

void Lightning::OnEnable() {
    StartCoroutine(CountStrike());
}

// One step per second (1.33 s while a flash runs): a flash at the drawn step, a new draw two steps
// later, and the thunder at the first step of every cycle.
Coroutine Lightning::CountStrike() {
    // With nextStrike at 20 the flash comes at step 20, step 21 ends it and step 22 resets the
    // count: 21 waits of 1 s and one of 1.33 s make 22.33 s. Thunder follows at the next step,
    // 3.33 s after the flash.
    while (true) {
        co_await (striking ? *shortWaitStrike : *shortWait);
        lastStrike += 1.0f;
        // Both are whole numbers with the defaults and the draws below, so the float comparison is
        // exact. A fractional nextStrike from authored data would give no flash, yet the cycle
        // would still reset.
        if (lastStrike != nextStrike)
            striking = false;
        else if (rainIntensity > 0.4f)
            Flash();
        if (lastStrike > nextStrike + 1.0f) {
            lastStrike = 0.0f;
            // The upper bound is excluded, so the defaults draw 20 to 34.
            nextStrike = float(Random::Range(minWait, maxWait));
        }
        if (lastStrike == 1.0f) Thunder();
    }
}

void Lightning::Flash() {
    const Ref<GameManager> game = GameManager::Instance();
    const Ref<Behaviour> camera = game ? game->cameraController : Ref<Behaviour>();
    const float heading = camera ? camera->transform()->eulerAngles().y : 0.0f;
    // About one flash in ten lies straight behind the camera; the rest turn 60 to 120 degrees from
    // its heading. A heading of 200 gives 20 for behind, or 80 to 140 for the side.
    const float away = Random::Range(0.0f, 0.99f) <= 0.1f ? 180.0f : 90.0f + Random::Range(-30.0f, 30.0f);
    transform()->SetRotation(Quaternion::Euler(0.0f, heading - away, 0.0f));
    striking = true;
    if (myLight) myLight->intensity = sky && !sky->isDay() ? 0.5f : 0.3f;
    isSetFalse = false;
    SkyTrace::Line(Invariant::Format("flash heading={0}", heading - away));
}

void Lightning::Thunder() {
    if (!audio1 || audio1->isPlaying()) return;
    if (strikeSound.empty()) {
        if (!reportedNoThunder) Log::Error("Lightning", "No thunder clip to play");
        reportedNoThunder = true;
        return;
    }
    const Ref<AudioClip> clip = strikeSound[std::size_t(Random::Range(0, int(strikeSound.size())))];
    audio1->clip = clip;
    audio1->volume = 1.0f;
    audio1->Play();
    SkyTrace::Line(Invariant::Format("thunder clip={0}", clip ? clip->name() : std::string()));
}

void Lightning::SetFlashObjects(bool on) {
    if (additiveRenderer) additiveRenderer->SetEnabled(on);
    if (myLight) myLight->SetEnabled(on);
}

void Lightning::Update() {
    if (striking) {
        // Off in about one frame in ten, which makes the flash flicker.
        SetFlashObjects(Random::Value() > 0.1f);
        if (particle && !particle->isPlaying()) {
            // Overrides a dark draw, so the glow is visible in the frame that starts the
            // particles.
            if (additiveRenderer) additiveRenderer->SetEnabled(true);
            particle->Play();
            if (particleRenderer) particleRenderer->SetEnabled(true);
        }
        return;
    }
    if (isSetFalse) return;
    isSetFalse = true;
    SetFlashObjects(false);
    if (particle) particle->Stop();
    if (particleRenderer) particleRenderer->SetEnabled(false);
}

void Lightning::OnDisable() {
    isSetFalse = true;
    if (sky) sky->brightness = 1.5f;
    if (myLight) myLight->SetEnabled(false);
    // Keeps Update from carrying on an interrupted flash after the object is enabled again.
    striking = false;
}

void Lightning::Reflect(TypeBuilder<Lightning>& type) {
    type.Base<Behaviour>()
        .Field("strikeSound", &Lightning::strikeSound)
        .Field("audio1", &Lightning::audio1)
        .Field("minWait", &Lightning::minWait)
        .Field("maxWait", &Lightning::maxWait)
        .Field("lastStrike", &Lightning::lastStrike)
        .Field("nextStrike", &Lightning::nextStrike)
        .Field("myLight", &Lightning::myLight)
        .Field("particle", &Lightning::particle)
        .Field("additiveRenderer", &Lightning::additiveRenderer);
}

}  // namespace Orvex
