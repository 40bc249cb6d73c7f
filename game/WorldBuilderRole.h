#pragma once
#include "engine/scene/Behaviour.h"
#include "engine/scene/SceneSingleton.h"

namespace Orvex {

// What the run core writes to the world's chunk streaming; the world implements it.
class WorldBuilderRole : public Behaviour, public SceneSingleton<WorldBuilderRole> {
public:
    // Night lighting of streamed content.
    virtual void SetEnableNightMode(bool on) = 0;
};

}  // namespace Orvex
