/*
 * Keeps a text label in step with a slider between OnEnable and OnDisable, through one listener on
 * the slider's change event.
 */
#include "foundation/CustomSlider.h"

#include "engine/core/Invariant.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Orvex {

void CustomSlider::OnEnable() {
    if (!slider) return;
    // Remembers the slider subscribed to, so OnDisable removes the listener from that one even if
    // the public field has been reassigned since.
    listened = slider;
    listener = slider->onValueChanged.AddListener(this, [this](float value) { UpdateValueText(value); });
    // Shows the starting value without waiting for a change.
    UpdateValueText(slider->value());
}

void CustomSlider::OnDisable() {
    if (listened) listened->onValueChanged.RemoveListener(listener);
    listened = {};
    listener = 0;
}

void CustomSlider::UpdateValueText(float value) {
    if (valueText) valueText->SetText(Invariant::Format("{0:0.00}", value));
}

void CustomSlider::Reflect(TypeBuilder<CustomSlider>& type) {
    type.Base<Behaviour>()
        .Field("slider", &CustomSlider::slider)
        .Field("valueText", &CustomSlider::valueText)
        .Method("UpdateValueText", &CustomSlider::UpdateValueText);
}

}  // namespace Orvex
