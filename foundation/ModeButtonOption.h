#pragma once
#include <string>

#include "engine/scene/Ref.h"

template <class T>
class TypeBuilder;
class Sprite;

namespace Orvex {

// One option of a ModeButton: the name on its label and the picture on its icon.
struct ModeButtonOption {
    std::string optionName;
    Ref<Sprite> optionIcon;

    static void Reflect(TypeBuilder<ModeButtonOption>& type);
};

}  // namespace Orvex
