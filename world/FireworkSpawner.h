#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class ParticleSystem;

namespace Orvex {

// Fireworks in bursts: the particle system on the same object emits `rate` particles a second
// for `onTime` seconds, then nothing for `offTime` seconds, over and over.
class FireworkSpawner : public Behaviour {
public:
    float rate = 1.0f;
    float onTime = 15.0f;
    float offTime = 10.0f;

    // Takes the particle system and starts the bursts unless they already run; after a change
    // of settings, `Restart` stops them first.
    void Initialize();
    void Restart();
    bool isRunning() const { return running; }

    static void Reflect(TypeBuilder<FireworkSpawner>& type);

protected:
    void Start() override;
    void OnDisable() override;

private:
    Coroutine FireworkRoutine();
    Ref<ParticleSystem> particles;
    CoroutineHandle routine;
    bool running = false;
};

}  // namespace Orvex
