/*
 * Registers the group's window list and SelectWindow on top of the responsive window's entries;
 * the cast picks the overload taking an int.
 */
#include "foundation/UIResponsiveSelectGroup.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void UIResponsiveSelectGroup::Reflect(TypeBuilder<UIResponsiveSelectGroup>& type) {
    type.Base<UIResponsiveWindow>()
        .Field("windows", &UIResponsiveSelectGroup::windows)
        .Method("SelectWindow",
                static_cast<void (UIResponsiveSelectGroup::*)(int)>(&UIResponsiveSelectGroup::SelectWindow));
}

}  // namespace Orvex
