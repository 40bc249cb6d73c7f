#pragma once
#include "engine/scene/Behaviour.h"

namespace Orvex {

// What the run core reads of the sky (time of day and weather); the world implements it.
class SkyRole : public Behaviour {
public:
    virtual bool isDay() const = 0;
};

}  // namespace Orvex
