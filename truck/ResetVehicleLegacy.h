#pragma once
#include "engine/input/KeyCode.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Physics {
class Rigidbody;
}

namespace Orvex {

// Puts a vehicle back on its wheels on a key press: at the next physics step the body keeps only
// its heading, rises by deltaHeight and stops. Holding the key resets once per press.
class ResetVehicleLegacy : public Behaviour {
public:
    KeyCode resetKey = KeyCode::Return;
    float deltaHeight = 1.6f;
    bool m_doReset = false;
    Ref<Physics::Rigidbody> m_rigidbody;

    static void Reflect(TypeBuilder<ResetVehicleLegacy>& type);

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;
};

}  // namespace Orvex
