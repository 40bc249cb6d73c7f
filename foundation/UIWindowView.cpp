/*
 * Registers the orientation field by its text name, on top of Behaviour's registration.
 */
#include "foundation/UIWindowView.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

void UIWindowView::Reflect(TypeBuilder<UIWindowView>& type) {
    type.Base<Behaviour>().Field("orientation", &UIWindowView::orientation);
}

}  // namespace Orvex
