/*
 * Enforces the one-on rule over a list of toggles that add and remove themselves. Switching others
 * off goes back through each toggle's own setter, which consults this group again, so the toggle
 * being kept must already be on. Registration order decides which toggle counts as first.
 */
#include "engine/ui/ToggleGroup.h"

#include <algorithm>

#include "engine/scene/Reflection.h"
#include "engine/ui/Toggle.h"

void ToggleGroup::NotifyToggleOn(Ref<Toggle> toggle, bool notify) {
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    const std::vector<Ref<Toggle>> snapshot = toggles;  // listeners may change the group
    for (const Ref<Toggle>& other : snapshot) {
        // Checked again inside the loop because a listener may have destroyed a toggle since the
        // copy was made.
        if (other == toggle || !other) continue;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::RegisterToggle(Ref<Toggle> toggle) {
    // Toggles may register more than once, from SetGroup and OnEnable, so duplicates are ignored.
    if (toggle && std::find(toggles.begin(), toggles.end(), toggle) == toggles.end())
        toggles.push_back(toggle);
}

void ToggleGroup::UnregisterToggle(Ref<Toggle> toggle) {
    std::erase_if(toggles, [&](const Ref<Toggle>& t) { return !t || t == toggle; });
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles.begin(), toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Ref<Toggle>> ToggleGroup::ActiveToggles() const {
    std::vector<Ref<Toggle>> active;
    for (const Ref<Toggle>& t : toggles)
        if (t && t->isOn()) active.push_back(t);
    return active;
}

Ref<Toggle> ToggleGroup::GetFirstActiveToggle() const {
    for (const Ref<Toggle>& t : toggles)
        if (t && t->isOn()) return t;
    return {};
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    // Without this, Toggle::Set would turn the last toggle straight back on.
    if (!allowSwitchOff) return;
    const std::vector<Ref<Toggle>> snapshot = toggles;
    for (const Ref<Toggle>& t : snapshot) {
        if (!t) continue;
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::EnsureValidState() {
    // Dead references must go first, since front() is dereferenced below.
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles.empty()) {
        toggles.front()->SetIsOn(true);
        // Toggle::Set skips the group when either of them is inactive, so the others are switched
        // off here as well.
        NotifyToggleOn(toggles.front());
    }
    const std::vector<Ref<Toggle>> active = ActiveToggles();
    // Runs whatever allowSwitchOff is: with A off and B and C on, B stays on and C goes off.
    for (std::size_t i = 1; i < active.size(); ++i) active[i]->SetIsOn(false);
}

void ToggleGroup::Reflect(TypeBuilder<ToggleGroup>& type) {
    type.Base<Behaviour>().Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
}
