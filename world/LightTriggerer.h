#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;
class Light;

namespace Orvex {

// A street lamp of a sector. Only its real-time light is here yet; sectors switch it.
class LightTriggerer : public Behaviour {
public:
    Ref<Light> pointLight;

    static void Reflect(TypeBuilder<LightTriggerer>& type);
};

}  // namespace Orvex
