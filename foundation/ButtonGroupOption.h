#pragma once
#include <string>

#include "engine/core/Color32.h"
#include "engine/scene/Event.h"
#include "engine/scene/Ref.h"

template <class T>
class TypeBuilder;
class Button;
class GameObject;
class Image;
class Text;

namespace Orvex {

// One choice of a ButtonGroup: its name (the choice's identity), the button that selects it and
// what changes when it is selected.
struct ButtonGroupOption {
    std::string optionName;
    Ref<Button> button;
    Ref<Text> optionText;
    Ref<GameObject> enableOnSelected;  // shown only while this option is selected
    Ref<Image> backgroundImage;
    Color32 bakcgroundColor{255, 255, 255, 255};  // when not selected
    Color32 backgroundSelectedColor{255, 255, 255, 255};
    Event<> onSelected;  // when this option becomes selected through a notifying select

    static void Reflect(TypeBuilder<ButtonGroupOption>& type);
};

}  // namespace Orvex
