#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

namespace Orvex {

// What the reward layer uses of the spin wheel; the garage's wheel implements it.
class SpinWheelRole : public Behaviour, public SceneSingleton<SpinWheelRole> {
public:
    // The extra spin an advert earns.
    virtual void SpinAfterWatchAdvert() = 0;
};

}  // namespace Orvex
