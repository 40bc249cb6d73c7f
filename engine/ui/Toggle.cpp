/*
 * Holds an on/off state and keeps it in step with an optional group. Clicks and setters all pass
 * through Set, which stores the state, lets the group react, updates the graphic and then raises
 * the event. The toggle is registered with its group only while enabled, but it remembers the
 * group while disabled so that OnEnable can join again.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/ToggleGroup.h"

void Toggle::SetGroup(Ref<ToggleGroup> newGroup) {
    if (toggleGroup) toggleGroup->UnregisterToggle(Ref<Toggle>(this));
    toggleGroup = newGroup;
    if (toggleGroup && isActiveAndEnabled()) toggleGroup->RegisterToggle(Ref<Toggle>(this));
    // Joining a group while on turns the group's other toggles off.
    if (toggleGroup && on && isActiveAndEnabled()) toggleGroup->NotifyToggleOn(Ref<Toggle>(this));
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != PointerButton::Left) return;
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!on);
}

void Toggle::Set(bool value, bool notify) {
    if (on == value) return;
    const bool before = on;
    // Stored before the group is asked, because AnyTogglesOn reads this toggle too. When the
    // others are then switched off, they find this one on and may stay off.
    on = value;
    if (toggleGroup && toggleGroup->isActiveAndEnabled() && isActiveAndEnabled()) {
        // The last toggle on in a group that must keep one stays on.
        if (on || (!toggleGroup->AnyTogglesOn() && !toggleGroup->allowSwitchOff)) {
            on = true;
            toggleGroup->NotifyToggleOn(Ref<Toggle>(this), notify);
        }
    }
    PlayEffect();
    // If the group put the last toggle back on, the state equals before and no event is raised.
    // Otherwise the other toggles have already been switched off when listeners run.
    if (notify && on != before) onValueChanged.Invoke(on);
}

void Toggle::PlayEffect() {
    if (graphic)
        graphic->CrossFadeAlpha(on ? 1.0f : 0.0f, toggleTransition == ToggleTransition::None ? 0.0f : 0.1f,
                                true);
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (toggleGroup) toggleGroup->RegisterToggle(Ref<Toggle>(this));
    // Brings the graphic in line with the current state, which may have been set while disabled.
    PlayEffect();
}

void Toggle::OnDisable() {
    if (toggleGroup) toggleGroup->UnregisterToggle(Ref<Toggle>(this));
    Selectable::OnDisable();
}

void Toggle::OnDestroy() {
    if (toggleGroup) toggleGroup->UnregisterToggle(Ref<Toggle>(this));
}

void Toggle::Reflect(TypeBuilder<Toggle>& type) {
    type.Base<Selectable>()
        .Field("toggleTransition", &Toggle::toggleTransition)
        .Field("graphic", &Toggle::graphic)
        .Property("group", &Toggle::group, &Toggle::SetGroup)
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Method("SetIsOn", &Toggle::SetIsOn);
}
