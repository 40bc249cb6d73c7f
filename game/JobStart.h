#pragma once
#include "engine/scene/Behaviour.h"

template <class T>
class TypeBuilder;

namespace Orvex {

// The job tab's start action (bound to both layouts' start buttons): clears the run's amounts,
// confirms the truck and leaves the depot, so that pressing "START" sets the run going.
class JobStart : public Behaviour {
public:
    void StartGame();

    static void Reflect(TypeBuilder<JobStart>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
