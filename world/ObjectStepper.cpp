/*
 * Ties a chaser to the component's enabled time: enabling starts it with the authored steps and
 * timings, disabling stops it, and Switch tells it how to turn an object on or off.
 */
#include "world/ObjectStepper.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"

namespace Orvex {

void ObjectStepper::Switch::Set(GameObject& item, bool on) {
    item.SetActive(on);
}

void ObjectStepper::OnEnable() {
    chaser.Start(*this, steps, onTime, offTime);
}

void ObjectStepper::OnDisable() {
    chaser.Stop();
}

void ObjectStepper::Reflect(TypeBuilder<ObjectStepper>& type) {
    type.Base<Behaviour>()
        .Field("onTime", &ObjectStepper::onTime)
        .Field("offTime", &ObjectStepper::offTime)
        .Field("steps", &ObjectStepper::steps);
}

}  // namespace Orvex
