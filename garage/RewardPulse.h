#pragma once
#include <functional>

#include "engine/core/Vector3.h"
#include "engine/scene/Coroutine.h"
#include "engine/scene/Ref.h"

class Behaviour;
class Image;

namespace Orvex {

// The pulse of a menu icon while a reward waits: in steps of 0.03 s of game time the icon grows
// from scale 1 to `maxScale` over 1 s and shrinks back over 2 s; after each shrink the routine
// ends once `finished()` is true. Runs on `host` and ends with it.
class RewardPulse {
public:
    static constexpr float StepSeconds = 0.03f;
    static constexpr float GrowSeconds = 1.0f;
    static constexpr float ShrinkSeconds = 2.0f;

    static Coroutine Run(Behaviour& host, Ref<Image> icon, Vector3 maxScale, std::function<bool()> finished);
};

}  // namespace Orvex
