/*
 * Registers the group's window list and SelectWindow on top of UIWindow's entries; the cast picks
 * the overload taking an int.
 */
#include "foundation/UIWindowSelectGroup.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void UIWindowSelectGroup::Reflect(TypeBuilder<UIWindowSelectGroup>& type) {
    type.Base<UIWindow>()
        .Field("windows", &UIWindowSelectGroup::windows)
        .Method("SelectWindow",
                static_cast<void (UIWindowSelectGroup::*)(int)>(&UIWindowSelectGroup::SelectWindow));
}

}  // namespace Orvex
