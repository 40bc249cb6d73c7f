#pragma once
#include "engine/scene/Behaviour.h"

namespace Orvex {

// Rounds the four corners of the image on its object by `radius` canvas units. State only until a
// drawing backend reads it.
class SnackbarRoundedCorners : public Behaviour {
public:
    float radius = 25.0f;

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
