#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The truck's per-axle suspension settings. So far only which axle groups can be lifted, which the
// assembly reads to disable the lift control; the spring blending comes later.
class WheelInfo : public Behaviour {
public:
    struct SpringSetting {
        bool liftable = false;
        bool isRear = false;
        static void Reflect(TypeBuilder<SpringSetting>& type);
    };

    std::vector<SpringSetting> springs;

    // True when any axle group can be lifted.
    bool hasLiftableWheel() const;

    static void Reflect(TypeBuilder<WheelInfo>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
