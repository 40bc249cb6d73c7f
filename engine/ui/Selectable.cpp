/*
 * Keeps a widget's pointer, press and selection flags and tints its target graphic to match. The
 * callbacks set a flag and call RefreshTransition, which reduces the flags to a single state and
 * starts a fade only when that state differs from the last one applied. Enabling and disabling
 * maintain a registry shared by all selectables and forget the applied state, so that the next
 * refresh tints afresh.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace {

std::vector<Ref<Selectable>>& Registry() {
    // A function-local static is built on first use, so the list does not depend on the
    // initialisation order of other static objects.
    static std::vector<Ref<Selectable>> selectables;
    return selectables;
}

}  // namespace

void Selectable::SetInteractable(bool value) {
    if (interactableSelf == value) return;
    interactableSelf = value;
    if (!value) {
        // A selectable switched off mid-press ends the press, and loses the selection.
        isPointerDown = false;
        // The selection is cleared only if this object holds it, which leaves another widget's
        // selection alone.
        if (const Ref<EventSystem> system = EventSystem::current();
            system && system->currentSelectedGameObject() == gameObject()) {
            system->SetSelectedGameObject({});
        }
    }
    RefreshTransition();
}

bool Selectable::IsInteractable() const {
    // Without an owner there are no groups to ask, and the own switch decides alone.
    return interactableSelf && (Owner() == nullptr || CanvasGroup::EffectiveInteractable(*Owner()));
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order of the checks is the priority: a selected widget under the pointer reports
    // Selected, not Highlighted, and a press outranks both.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown) return SelectionState::Pressed;
    if (hasSelection) return SelectionState::Selected;
    if (isPointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    const Ref<EventSystem> system = EventSystem::current();
    if (system) system->SetSelectedGameObject(gameObject());
}

void Selectable::RefreshTransition() {
    const SelectionState state = currentSelectionState();
    // lastApplied starts as Normal, so without the `applied` flag the first refresh of a normal
    // widget would be skipped and its normal colour never set.
    if (applied && state == lastApplied) return;
    applied = true;
    lastApplied = state;
    if (transition != Transition::ColorTint || !targetGraphic) return;
    Color tint = colors.normalColor;
    switch (state) {
        case SelectionState::Normal:
            tint = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well: 2 turns an alpha of 0.25 into 0.5.
    const float m = colors.colorMultiplier;
    targetGraphic->CrossFadeColor({tint.r * m, tint.g * m, tint.b * m, tint.a * m}, colors.fadeDuration, true,
                                  true);
}

const std::vector<Ref<Selectable>>& Selectable::AllSelectables() {
    auto& all = Registry();
    // The caller gets the shared list itself, not a copy. Enabling or disabling a selectable while
    // walking it changes the vector and can invalidate iterators.
    std::erase_if(all, [](const Ref<Selectable>& s) { return !s; });
    return all;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (IsInteractable()) Select();
    // Recorded even when the widget is not interactable; the press does not show while that lasts,
    // because Disabled is checked before Pressed.
    isPointerDown = true;
    RefreshTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    isPointerDown = false;
    RefreshTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
    isPointerInside = true;
    RefreshTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
    isPointerInside = false;
    RefreshTransition();
}

void Selectable::OnSelect() {
    hasSelection = true;
    RefreshTransition();
}

void Selectable::OnDeselect() {
    hasSelection = false;
    RefreshTransition();
}

void Selectable::Awake() {
    // State changes arrive through callbacks, so no frame steps are requested. A change in a
    // canvas group above reaches the tint at the next RefreshTransition.
    SetFrameSteps(FrameSteps::None);
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    auto& all = Registry();
    const Ref<Selectable> self(this);
    // The search keeps a widget from being registered twice.
    if (std::find(all.begin(), all.end(), self) == all.end()) all.push_back(self);
    applied = false;
    RefreshTransition();
}

void Selectable::OnDisable() {
    const Ref<Selectable> self(this);
    std::erase_if(Registry(), [&](const Ref<Selectable>& s) { return !s || s == self; });
    // Cleared so that a widget enabled again does not come back pressed, highlighted or selected.
    isPointerDown = isPointerInside = hasSelection = false;
    applied = false;
    if (transition == Transition::ColorTint && targetGraphic)
        targetGraphic->CrossFadeColor(Color::white, 0, true, true);
}

void Selectable::Reflect(TypeBuilder<Selectable>& type) {
    // The interactable property reads the own switch rather than IsInteractable, so the state of
    // the groups above does not show up in it.
    type.Base<Behaviour>()
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Method("Select", &Selectable::Select);
}
