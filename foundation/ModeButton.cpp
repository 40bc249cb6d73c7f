/*
 * Cycles a button through a list of options, showing the chosen one's name and icon. NextOption
 * and SelectOption store the index, raise the event, and then either refresh at once or start an
 * animated switch. In the animated case the icon shrinks, the visuals change while it is at zero
 * scale, and it grows back, with the button not interactable from start to finish.
 */
#include "foundation/ModeButton.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "foundation/AniMate.h"
#include "foundation/AniMates.h"

namespace Orvex {

void ModeButtonOption::Reflect(TypeBuilder<ModeButtonOption>& type) {
    type.Field("optionName", &ModeButtonOption::optionName)
        .Field("optionIcon", &ModeButtonOption::optionIcon);
}

void ModeButton::OnEnable() {
    if (!_animatesInitialized) InitializeAnimates();
    UpdateVisuals();
}

// Builds the two animations once and chains them through their events. The duration is read only
// here, so a later change to it has no effect on them; 0.4 would give 0.2 to each half.
void ModeButton::InitializeAnimates() {
    _animatesInitialized = true;
    const Ref<Transform> iconTransform = icon ? icon->transform() : Ref<Transform>();
    const float half = modeSwitchDuration * 0.5f;
    _iconDownAniMate = AniMates::AniScale(iconTransform, Vector3::one, Vector3::zero, half, 0.0f, false);
    _iconUpAniMate = AniMates::AniScale(iconTransform, Vector3::zero, Vector3::one, half, 0.0f, false);
    // The handlers hold a handle and test it before use, since an animation may finish after this
    // object is destroyed.
    const Ref<ModeButton> self(this);
    _iconDownAniMate->OnStart += [self] {
        if (self && self->button) self->button->SetInteractable(false);
    };
    _iconDownAniMate->OnComplete += [self] {
        if (!self) return;
        self->UpdateVisuals();
        self->_iconUpAniMate->Start();
    };
    _iconUpAniMate->OnComplete += [self] {
        if (self && self->button) self->button->SetInteractable(true);
    };
}

void ModeButton::NextOption() {
    if (options.empty()) return;
    selectedOptionIndex = (selectedOptionIndex + 1) % static_cast<int>(options.size());
    // The remainder keeps the sign of a negative index: with 4 options, -3 becomes -2 and then 2.
    if (selectedOptionIndex < 0) selectedOptionIndex += static_cast<int>(options.size());
    // Listeners run before the label and icon are refreshed, but selectedOptionIndex already holds
    // the new choice.
    onOptionSelected.Invoke(options[selectedOptionIndex].optionName);
    if (animateIconsOnSwitch)
        Switched();
    else
        UpdateVisuals();
}

void ModeButton::SelectOption(int index, bool useAnimates) {
    if (index < 0 || index >= static_cast<int>(options.size())) {
        Log::Error("ModeButton", "{0}: no option {1} among {2}", name(), index, options.size());
        return;
    }
    selectedOptionIndex = index;
    onOptionSelected.Invoke(options[index].optionName);
    if (animateIconsOnSwitch && useAnimates)
        Switched();
    else
        UpdateVisuals();
}

// Starts the shrink; the name and icon change when the icon is gone.
void ModeButton::Switched() {
    // A selection can come before the first enabling, when the animations do not exist yet.
    if (!_animatesInitialized) InitializeAnimates();
    _iconDownAniMate->Start();
}

void ModeButton::UpdateVisuals() {
    if (selectedOptionIndex < 0 || selectedOptionIndex >= static_cast<int>(options.size())) return;
    const ModeButtonOption& option = options[selectedOptionIndex];
    if (label) label->SetText(option.optionName);
    if (icon) icon->sprite = option.optionIcon;
}

// Clamps the index into the list. An empty list ends at -1, which UpdateVisuals ignores and from
// which NextOption moves to 0 once options exist.
void ModeButton::FixIndex() {
    if (selectedOptionIndex < 0) selectedOptionIndex = 0;
    if (selectedOptionIndex >= static_cast<int>(options.size()))
        selectedOptionIndex = static_cast<int>(options.size()) - 1;
}

void ModeButton::Reflect(TypeBuilder<ModeButton>& type) {
    type.Base<Behaviour>()
        .Field("modeSwitchDuration", &ModeButton::modeSwitchDuration)
        .Field("button", &ModeButton::button)
        .Field("label", &ModeButton::label)
        .Field("icon", &ModeButton::icon)
        .Field("animateIconsOnSwitch", &ModeButton::animateIconsOnSwitch)
        .Field("selectedOptionIndex", &ModeButton::selectedOptionIndex)
        .Field("options", &ModeButton::options)
        .Field("onOptionSelected", &ModeButton::onOptionSelected)
        .Method("NextOption", &ModeButton::NextOption)
        .Method("SelectOption", [](ModeButton& button, int index) { button.SelectOption(index); })
        .Method("UpdateVisuals", &ModeButton::UpdateVisuals)
        .Method("FixIndex", &ModeButton::FixIndex);
}

}  // namespace Orvex
