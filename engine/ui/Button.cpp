/*
 * Turns left-button clicks and direct Press calls into onClick; both go through Press, so the
 * active and interactable checks cover either route.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/PointerEventData.h"

void Button::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    Press();
}

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

void Button::Reflect(TypeBuilder<Button>& type) {
    type.Base<Selectable>().Field("onClick", &Button::onClick).Method("Press", &Button::Press);
}
