#pragma once
#include "foundation/CommonReferenceData.h"
#include "foundation/UIWindow.h"

namespace Orvex {

// A window with a portrait and a landscape layout that reads its widgets by key from the
// reference table beside it, at creation and at every orientation change.
// Slots after UIWindow's: Awake (the creation step), OnOrientationChanged, OnUpdateReferences.
class UIResponsiveWindow : public UIWindow {
public:
    Ref<CommonReferenceData> _referenceData;
    bool ReferencesUpdated = false;  // true from the first reference update on

    // The table on the window's own object (fetched again when the cached one is gone).
    Ref<CommonReferenceData> ReferenceData();
    void UpdateReferences();
    // Re-reads the references, marks them read, then lets the window refresh its content.
    void OrientationChanged();

    static void Reflect(TypeBuilder<UIResponsiveWindow>& type);

protected:
    void Awake() override { UpdateReferences(); }
    virtual void OnOrientationChanged() {}
    virtual void OnUpdateReferences() {}
};

}  // namespace Orvex
