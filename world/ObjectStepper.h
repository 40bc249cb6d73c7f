#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/SerializableDictionary.h"
#include "world/ChaserSteps.h"

template <class T>
class TypeBuilder;
class GameObject;

namespace Orvex {

// Chaser lights: switches the objects of each numbered step on and off in turn: each step is lit for
// `onTime`, then dark for `offTime`, and neighbouring steps start `onTime` apart. A missing entry in a step
// leaves the stepping off.
class ObjectStepper : public Behaviour {
public:
    float onTime = 1.0f;
    float offTime = 1.0f;
    SerializableDictionary<int, std::vector<Ref<GameObject>>> steps;

    // The step routines running, one per step once the stepping has started.
    int runningSteps() const { return chaser.running(); }

    static void Reflect(TypeBuilder<ObjectStepper>& type);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Switch {
        static void Set(GameObject& item, bool on);
    };
    ChaserSteps<GameObject, Switch> chaser;
};

}  // namespace Orvex
