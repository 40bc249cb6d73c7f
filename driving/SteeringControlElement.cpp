/*
 * Switches both turn-signal glows off when the element is disabled, so that one lit at that moment
 * does not show again on return. Either image may be unset.
 */
#include "driving/SteeringControlElement.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace Orvex {

void SteeringControlElement::OnDisable() {
    if (leftSignalIndicatorEffect) leftSignalIndicatorEffect->SetEnabled(false);
    if (rightSignalIndicatorEffect) rightSignalIndicatorEffect->SetEnabled(false);
}

void SteeringControlElement::Reflect(TypeBuilder<SteeringControlElement>& type) {
    type.Base<ControlElement>()
        .Field("leftSignalIndicatorEffect", &SteeringControlElement::leftSignalIndicatorEffect)
        .Field("rightSignalIndicatorEffect", &SteeringControlElement::rightSignalIndicatorEffect);
}

}  // namespace Orvex
