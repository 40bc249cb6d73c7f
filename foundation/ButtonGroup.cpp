/*
 * Keeps one option of a group selected and shows it through objects and background colours. Button
 * presses and the public Select overloads all end in SelectAt, which moves the index, refreshes
 * the visuals and then optionally raises onSelected. Before Awake the choice is held as a name in
 * storedSelection; Awake turns that name into an index, and from then on the index is what counts.
 */
#include "foundation/ButtonGroup.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Orvex {

void ButtonGroupOption::Reflect(TypeBuilder<ButtonGroupOption>& type) {
    type.Field("optionName", &ButtonGroupOption::optionName)
        .Field("button", &ButtonGroupOption::button)
        .Field("optionText", &ButtonGroupOption::optionText)
        .Field("enableOnSelected", &ButtonGroupOption::enableOnSelected)
        .Field("backgroundImage", &ButtonGroupOption::backgroundImage)
        .Field("bakcgroundColor", &ButtonGroupOption::bakcgroundColor)
        .Field("backgroundSelectedColor", &ButtonGroupOption::backgroundSelectedColor)
        .Field("onSelected", &ButtonGroupOption::onSelected);
}

void ButtonGroup::Awake() {
    SetFrameSteps(FrameSteps::None);
    for (ButtonGroupOption& option : options) {
        if (!option.button) continue;
        // Drops whatever listeners the button had, so code that adds its own to these buttons has
        // to do so after this Awake.
        option.button->onClick.RemoveAllListeners();
        // The listener captures a copy of the name rather than a reference into options, so it
        // stays valid if the vector reallocates or is reordered. The name is looked up again at
        // each press.
        const std::string optionName = option.optionName;
        option.button->onClick.AddListener(this, [this, optionName] { Select(optionName); });
    }
    resolved = true;
    // An empty or unknown name gives -1 and falls back to the first option; a group without
    // options stays at -1. The starting choice is shown below without raising onSelected.
    selectedIndex = IndexOf(storedSelection);
    if (selectedIndex < 0 && !options.empty()) selectedIndex = 0;
    RefreshOptionObjects();
}

const ButtonGroupOption* ButtonGroup::selectedOption() const {
    return selectedIndex >= 0 && selectedIndex < static_cast<int>(options.size()) ? &options[selectedIndex]
                                                                                  : nullptr;
}

// With duplicate names the first match wins, so a later option of the same name cannot be reached
// by name.
int ButtonGroup::IndexOf(const std::string& optionName) const {
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (options[i].optionName == optionName) return i;
    }
    return -1;
}

// Compares addresses, not contents: the pointer has to point into options. A copy of an option, or
// null, gives -1.
int ButtonGroup::IndexOf(const ButtonGroupOption* option) const {
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        if (&options[i] == option) return i;
    }
    return -1;
}

// The common end of the Select and SelectWithoutNotify overloads. An index out of range, including
// the -1 of a failed lookup, returns before anything changes.
void ButtonGroup::SelectAt(int index, bool notify) {
    if (index < 0 || index >= static_cast<int>(options.size())) return;
    // A group that has not started yet (an inactive tab) keeps the choice by name for its start.
    if (!resolved) storedSelection = options[index].optionName;
    const ButtonGroupOption* current = selectedOption();
    // Compared by name because the name is the option's identity: moving between two options of
    // the same name counts as no change.
    if (current && current->optionName == options[index].optionName) return;
    selectedIndex = index;
    RefreshOptionObjects();
    // Comes last so that listeners already see the new index, objects and colours.
    if (notify) options[index].onSelected.Invoke();
}

// The range is checked here as well as in SelectAt so that a bad index gets logged; the name and
// pointer overloads pass their -1 on and fail silently.
void ButtonGroup::Select(int index) {
    if (index < 0 || index >= static_cast<int>(options.size())) {
        Log::Error("ButtonGroup", "{0}: no option {1} among {2}", name(), index, options.size());
        return;
    }
    SelectAt(index, true);
}

void ButtonGroup::Select(const std::string& optionName) {
    SelectAt(IndexOf(optionName), true);
}

void ButtonGroup::Select(const ButtonGroupOption* option) {
    SelectAt(IndexOf(option), true);
}

void ButtonGroup::SelectWithoutNotify(int index) {
    SelectAt(index, false);
}

void ButtonGroup::SelectWithoutNotify(const std::string& optionName) {
    SelectAt(IndexOf(optionName), false);
}

void ButtonGroup::SelectWithoutNotify(const ButtonGroupOption* option) {
    SelectAt(IndexOf(option), false);
}

void ButtonGroup::RefreshOptionObjects() {
    // With nothing selected the objects and colours are left as they are, not reset to the plain
    // state.
    if (!selectedOption()) return;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        const ButtonGroupOption& option = options[i];
        const bool selected = i == selectedIndex;
        if (option.enableOnSelected) option.enableOnSelected->SetActive(selected);
        if (option.backgroundImage)
            option.backgroundImage->color =
                selected ? option.backgroundSelectedColor : option.bakcgroundColor;
    }
}

// Falls back to the stored name while no index is set, so a value written before Awake reads back
// unchanged.
std::string ButtonGroup::SelectedName() const {
    const ButtonGroupOption* current = selectedOption();
    return current ? current->optionName : storedSelection;
}

// Before Awake the name just waits in storedSelection; afterwards it becomes an index at once.
// Neither case redraws the options or raises onSelected.
void ButtonGroup::SetSelectedName(const std::string& optionName) {
    storedSelection = optionName;
    if (resolved) selectedIndex = IndexOf(optionName);
}

void ButtonGroup::Reflect(TypeBuilder<ButtonGroup>& type) {
    type.Base<Behaviour>()
        .Field("groupName", &ButtonGroup::groupName)
        .Field("groupNameText", &ButtonGroup::groupNameText)
        .Field("buttonsPerRow", &ButtonGroup::buttonsPerRow)
        .Field("elementTemplate", &ButtonGroup::elementTemplate)
        .Field("buttonsContainer", &ButtonGroup::buttonsContainer)
        .Field("options", &ButtonGroup::options)
        .Property("selectedOption", &ButtonGroup::SelectedName, &ButtonGroup::SetSelectedName)
        .Method("Select", [](ButtonGroup& group, std::string optionName) { group.Select(optionName); })
        .Method("SelectWithoutNotify",
                [](ButtonGroup& group, std::string optionName) { group.SelectWithoutNotify(optionName); })
        .Method("RefreshOptionObjects", &ButtonGroup::RefreshOptionObjects);
}

}  // namespace Orvex
