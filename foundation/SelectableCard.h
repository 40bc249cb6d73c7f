#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// Marks a card the player can select; no behaviour of its own.
class SelectableCard : public Behaviour {
public:
    static void Reflect(TypeBuilder<SelectableCard>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
