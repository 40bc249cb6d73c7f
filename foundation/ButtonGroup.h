#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "foundation/ButtonGroupOption.h"

template <class T>
class TypeBuilder;
class Transform;

namespace Orvex {

// A radio group of buttons: pressing an option's button selects it; the selected option shows
// its object and selected colour, the others their plain colour.
//
// - Select raises the newly selected option's onSelected after the objects and colours are
//   refreshed; selecting the option already selected (same name) does nothing.
// - An index outside the options is refused: Select logs an error, SelectWithoutNotify ignores
//   it. A name no option has is ignored.
// - selectedOption is stored by the option's name; empty (or unknown) selects the first option.
class ButtonGroup : public Behaviour {
public:
    // For the group's authors; not used at run time.
    std::string groupName;
    Ref<Text> groupNameText;
    int buttonsPerRow = 3;
    Ref<GameObject> elementTemplate;
    Ref<Transform> buttonsContainer;

    std::vector<ButtonGroupOption> options;

    // The selected option, or none.
    const ButtonGroupOption* selectedOption() const;
    int SelectedIndex() const { return selectedIndex; }

    void Select(int index);
    void Select(const std::string& optionName);
    void Select(const ButtonGroupOption* option);
    void SelectWithoutNotify(int index);
    void SelectWithoutNotify(const std::string& optionName);
    void SelectWithoutNotify(const ButtonGroupOption* option);
    void RefreshOptionObjects();

    static void Reflect(TypeBuilder<ButtonGroup>& type);

protected:
    void Awake() override;

private:
    int IndexOf(const std::string& optionName) const;
    int IndexOf(const ButtonGroupOption* option) const;
    void SelectAt(int index, bool notify);
    std::string SelectedName() const;
    void SetSelectedName(const std::string& optionName);

    int selectedIndex = -1;
    bool resolved = false;        // Awake has turned the stored name into an index
    std::string storedSelection;  // the scene data's name, until Awake resolves it
};

}  // namespace Orvex
