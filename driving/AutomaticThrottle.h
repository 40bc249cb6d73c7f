#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class VehicleInput;

// Holds a VehicleInput's throttle fully open every frame. Not placed in "World".
class AutomaticThrottle : public Behaviour {
public:
    Ref<VehicleInput> vehicleInput;

    static void Reflect(TypeBuilder<AutomaticThrottle>& type);

protected:
    void Update() override;
};

}  // namespace Orvex
