#pragma once
#include <memory>
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class AudioClip;
class AudioSource;
class Light;
class MeshRenderer;
class ParticleSystem;
class ParticleSystemRenderer;
struct WaitForSeconds;

namespace ProceduralSky {
class SkyDome;
}

namespace Orvex {

// Thunder while it rains and, above a rain of 0.4, a flash every 22.33 to 36.33 s to the side
// of or behind the camera. Its object is active only while the rain rig is on.
class Lightning : public Behaviour {
public:
    std::vector<Ref<AudioClip>> strikeSound;
    Ref<AudioSource> audio1;
    bool striking = false;
    bool isSetFalse = true;
    int minWait = 20, maxWait = 35;
    float lastStrike = 6.0f;
    float nextStrike = 15.0f;
    float rainIntensity = 0.0f;
    Ref<Light> myLight;
    Ref<ProceduralSky::SkyDome> sky;
    Ref<ParticleSystem> particle;
    Ref<ParticleSystemRenderer> particleRenderer;
    Ref<MeshRenderer> additiveRenderer;

    static void Reflect(TypeBuilder<Lightning>& type);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    Coroutine CountStrike();
    void Flash();
    void Thunder();
    void SetFlashObjects(bool on);

    std::shared_ptr<const WaitForSeconds> shortWait, shortWaitStrike;
    bool reportedNoThunder = false;
};

}  // namespace Orvex
