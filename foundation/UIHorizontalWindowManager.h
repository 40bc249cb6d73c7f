#pragma once
#include "foundation/UIWindowManager.h"

namespace Orvex {

// A second window manager a scene may hold beside the game's; found and cached like the others.
class UIHorizontalWindowManager : public UIWindowManager {
public:
    static Ref<UIHorizontalWindowManager> Instance();

    static void Reflect(TypeBuilder<UIHorizontalWindowManager>& type);
};

}  // namespace Orvex
