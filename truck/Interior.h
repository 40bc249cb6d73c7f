#pragma once
#include <string>

#include "engine/core/Vector2.h"
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The cab interior of a truck (child "Interior"): its model identity and side-window placements.
// Only what the truck assembly writes and reads so far; the cab's behaviour comes later.
class Interior : public Behaviour {
public:
    std::string brand;
    std::string model;
    int modelYear = 0;
    Vector2 windowSidePosition;     // set on the template
    Vector2 windowSidePositionExt;  // set on the template; shifted with the cabin by the assembly

    static void Reflect(TypeBuilder<Interior>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
