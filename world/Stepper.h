#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"
#include "world/ChaserSteps.h"

template <class T>
class TypeBuilder;
class MeshRenderer;

namespace Orvex {

// Chaser lights on renderers: switches the renderers of each numbered step on and off in turn: each step is
// lit for `onTime`, then dark for `offTime`, and neighbouring steps start `onTime` apart. A missing entry in
// a step leaves the stepping off.
class Stepper : public Behaviour {
public:
    float onTime = 1.0f;
    float offTime = 1.0f;
    SerializableDictionary<int, std::vector<Ref<MeshRenderer>>> steps;

    // The step routines running, one per step once the stepping has started.
    int runningSteps() const { return chaser.running(); }

    static void Reflect(TypeBuilder<Stepper>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Switch {
        static void Set(MeshRenderer& item, bool on);
    };
    ChaserSteps<MeshRenderer, Switch> chaser;
};

}  // namespace Orvex
