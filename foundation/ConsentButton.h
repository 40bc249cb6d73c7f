#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Marks a dialog's button; no behaviour of its own.
class ConsentButton : public Behaviour {
public:
    static void Reflect(TypeBuilder<ConsentButton>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
