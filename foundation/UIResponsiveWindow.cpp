/*
 * Refreshes a window's references through hooks that derived classes override; on an orientation
 * change the content hook runs second, so it works with the new layout's widgets.
 */
#include "foundation/UIResponsiveWindow.h"

#include "engine/scene/Reflection.h"

namespace Orvex {

Ref<CommonReferenceData> UIResponsiveWindow::ReferenceData() {
    if (!_referenceData) _referenceData = GetComponent<CommonReferenceData>();
    return _referenceData;
}

void UIResponsiveWindow::UpdateReferences() {
    OnUpdateReferences();
    // Set after the hook, so code inside OnUpdateReferences still reads false on the first pass.
    ReferencesUpdated = true;
}

void UIResponsiveWindow::OrientationChanged() {
    UpdateReferences();
    OnOrientationChanged();
}

void UIResponsiveWindow::Reflect(TypeBuilder<UIResponsiveWindow>& type) {
    type.Base<UIWindow>().Method("UpdateReferences", &UIResponsiveWindow::UpdateReferences);
}

}  // namespace Orvex
