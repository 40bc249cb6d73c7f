#pragma once
#include "engine/scene/Behaviour.h"

namespace Orvex {

// Runs the snackbar's showing routines on a keep-alive object, so that no caller going away (a
// window closed, a scene changed) can stop the queue. Made by Snackbar on demand.
class SnackbarHost : public Behaviour {
protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
    // Being disabled or destroyed stops the bar being shown; the queue moves on next frame.
    void OnDisable() override;
};

}  // namespace Orvex
