/*
 * Holds one reflected tuning value, starting at 10, in a scene singleton that asks for no
 * per-frame steps once awake.
 */
#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The economy's tuning values.
class EconomyManager : public Behaviour, public SceneSingleton<EconomyManager> {
public:
    float damagingObstaclePenaltPerVelocity = 10.0f;

    static void Reflect(TypeBuilder<EconomyManager>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
