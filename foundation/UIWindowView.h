#pragma once
#include "engine/scene/Behaviour.h"
#include "foundation/UIWindowOrientation.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Marks a child of a window as the window's content for one orientation.
class UIWindowView : public Behaviour {
public:
    UIWindowOrientation orientation = UIWindowOrientation::Undefined;

    static void Reflect(TypeBuilder<UIWindowView>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
