/*
 * Renders the camera on its own object on chosen frames only.
 */
#include "world/RainDropParticle.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void RainDropParticle::Start() {
    cam = GetComponent<Camera>();
}

void RainDropParticle::Update() {
    if (!cam || interval <= 0.0f) return;
    // An interval of 3 hits frames 0, 3 and 6; one of 2.5 hits 0, 5 and 10, where its multiples
    // are whole.
    if (std::fmod(float(Time::frameCount()), interval) == 0.0f) cam->Render();
}

void RainDropParticle::Reflect(TypeBuilder<RainDropParticle>& type) {
    type.Base<Behaviour>()
        .Field("cam", &RainDropParticle::cam)
        .Field("interval", &RainDropParticle::interval);
}

}  // namespace Orvex
