#pragma once
#include <string>
#include <vector>

#include "engine/scene/Behaviour.h"
#include "engine/scene/Event.h"

template <class T>
class TypeBuilder;

namespace Orvex {

class ControlElement;

// A named set of alternative controls ("Throttle", "Brake", "Steering", "Gear"), of which the
// controls window shows those made for the stored orientation and control scheme.
class ControlGroup : public Behaviour {
public:
    std::string groupName;
    Ref<ControlElement> selectedControlElement;
    std::vector<Ref<ControlElement>> controlElements;
    Event<Ref<ControlElement>> OnSelectedElementChanged;

    // Every ControlElement under the group, inactive ones included.
    void GetControlElementsFromChildren();
    // Shows the elements matching the stored orientation and scheme; the last one is selected.
    void RefreshControlElements();
    void DisableAllElements();
    void EnableControlElement(Ref<ControlElement> element);

    static void Reflect(TypeBuilder<ControlGroup>& type);

protected:
    void Awake() override { SetFrameSteps(FrameSteps::None); }
};

}  // namespace Orvex
