/*
 * Starts the chaser with the current steps and times on enable and stops it on disable; Switch
 * lets it toggle a renderer without touching the object.
 */
#include "world/Stepper.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void Stepper::Switch::Set(MeshRenderer& item, bool on) {
    item.SetEnabled(on);
}

void Stepper::OnEnable() {
    chaser.Start(*this, steps, onTime, offTime);
}

void Stepper::OnDisable() {
    chaser.Stop();
}

void Stepper::Reflect(TypeBuilder<Stepper>& type) {
    type.Base<Behaviour>()
        .Field("onTime", &Stepper::onTime)
        .Field("offTime", &Stepper::offTime)
        .Field("steps", &Stepper::steps);
}

}  // namespace Orvex
