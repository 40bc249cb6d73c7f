/*
 * Scales the emission of the particle systems below this object by one intensity. Awake stores
 * each system's rate once as its full rate, and later writes start from that stored value, so
 * repeated scaling does not compound.
 */
#include "engine/sky/RainEffect.h"

#include "engine/core/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace ProceduralSky {

void RainEffect::Awake() {
    SetFrameSteps(FrameSteps::Late);
    for (const Ref<ParticleSystem>& system : gameObject()->GetComponentsInChildren<ParticleSystem>(true))
        emitters.push_back({system, system->emission.rateOverTime.Evaluate()});
}

void RainEffect::Apply() {
    const float level = Mathf::Clamp01(intensity);
    // The initial -1 lies outside 0 .. 1, so the first call gets past this test.
    if (level == applied) return;
    applied = level;
    for (const Emitter& emitter : emitters) {
        if (!emitter.system) continue;
        emitter.system->emission.rateOverTime = MinMaxCurve(emitter.fullRate * level);
    }
}

void RainEffect::Reflect(TypeBuilder<RainEffect>& type) {
    type.Base<Behaviour>().Field("intensity", &RainEffect::intensity);
}

}  // namespace ProceduralSky
