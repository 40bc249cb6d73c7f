#pragma once
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/UIWindowOrientation.h"
#include "game/Enums.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// One alternative control of a control group, shown for one screen orientation and the control
// schemes it lists.
class ControlElement : public Behaviour {
public:
    UIWindowOrientation orientation = UIWindowOrientation::Portrait;
    std::vector<Enums::Control> allowedControls;

    bool Matches(int storedOrientation, Enums::Control control) const;

    static void Reflect(TypeBuilder<ControlElement>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
