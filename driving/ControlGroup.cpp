/*
 * Switches a group's alternative controls by turning all of them off and then on again where they
 * match the stored preferences. The selection follows the last element enabled, and listeners hear
 * of each change.
 */
#include "driving/ControlGroup.h"

#include "driving/ControlElement.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "foundation/Prefs.h"

namespace Orvex {

void ControlGroup::GetControlElementsFromChildren() {
    controlElements = GetComponentsInChildren<ControlElement>(true);
}

void ControlGroup::RefreshControlElements() {
    // This also clears the selection, so a matching element is announced again even if it was
    // selected before the refresh. With two different matches both stay visible and the event
    // fires twice.
    DisableAllElements();
    const int orientation = Prefs::Orientation();
    const auto control = Enums::Control(Prefs::Control());
    // A copy: an element's activation may run scene code that edits the list.
    const std::vector<Ref<ControlElement>> elements = controlElements;
    for (const Ref<ControlElement>& element : elements)
        if (element && element->Matches(orientation, control)) EnableControlElement(element);
}

// Clears the selection without raising OnSelectedElementChanged.
void ControlGroup::DisableAllElements() {
    for (const Ref<ControlElement>& element : controlElements)
        if (element) element->gameObject()->SetActive(false);
    selectedControlElement = {};
}

void ControlGroup::EnableControlElement(Ref<ControlElement> element) {
    if (!element) return;
    const bool changed = element != selectedControlElement;
    // Set before activation, so code that runs on activation already sees the new selection;
    // listeners are told once the element is active.
    selectedControlElement = element;
    element->gameObject()->SetActive(true);
    if (changed) OnSelectedElementChanged.Invoke(element);
}

void ControlGroup::Reflect(TypeBuilder<ControlGroup>& type) {
    type.Base<Behaviour>()
        .Field("groupName", &ControlGroup::groupName)
        .Field("selectedControlElement", &ControlGroup::selectedControlElement)
        .Field("controlElements", &ControlGroup::controlElements)
        .Field("OnSelectedElementChanged", &ControlGroup::OnSelectedElementChanged);
}

}  // namespace Orvex
