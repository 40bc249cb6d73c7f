#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class ParticleSystem;

namespace ProceduralSky {

// The falling rain: every particle system under it emits its own rate times `intensity`
// (0 .. 1). The rates the scene gives are the rates at full rain.
class RainEffect : public Behaviour {
public:
    float intensity = 0.0f;

    // Writes the scaled rates now (the frame step does it every frame).
    void Apply();

    static void Reflect(TypeBuilder<RainEffect>& type);

protected:
    void Awake() override;
    void LateUpdate() override { Apply(); }

private:
    struct Emitter {
        Ref<ParticleSystem> system;
        float fullRate = 0.0f;
    };
    std::vector<Emitter> emitters;
    float applied = -1.0f;
};

}  // namespace ProceduralSky
