#pragma once
#include "engine/core/Vector3.h"
#include "engine/scene/Behaviour.h"
#include "foundation/Utils.h"

template <class T>
class TypeBuilder;
class Renderer;

namespace Orvex {

// Spins a prop about one of its own axes while its renderer is drawn, in fixed 0.03 s turns.
class Rotator : public Behaviour {
public:
    static constexpr float UPDATE_SPEED = 0.03f;

    Utils::EngineAxis rotationAxis = Utils::EngineAxis::Undefined;
    float rotationSpeed = 1.0f;  // turns per second
    Vector3 axis;
    float updateTime = 0.0f;

    // `axis` = the unit vector of `rotationAxis`; other values keep the current axis.
    void UpdateAxis();
    // One step's turn, whatever time has passed since the last one.
    void Step();

    static void Reflect(TypeBuilder<Rotator>& type);

protected:
    void Awake() override;
    void Update() override;

private:
    Ref<Renderer> renderer;
};

}  // namespace Orvex
