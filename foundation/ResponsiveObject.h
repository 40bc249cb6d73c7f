#pragma once
#include "engine/scene/Behaviour.h"
#include "foundation/UIWindowOrientation.h"

namespace Orvex {

// Marks an object as belonging to one orientation; nothing reads the mark at run time.
class ResponsiveObject : public Behaviour {
public:
    UIWindowOrientation orientation = UIWindowOrientation::Undefined;

    ResponsiveObject() { SetFrameSteps(FrameSteps::None); }

    static void Reflect(TypeBuilder<ResponsiveObject>& type);
};

}  // namespace Orvex
