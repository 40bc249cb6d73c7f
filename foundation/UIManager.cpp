/*
 * Applies the stored orientation to the listed windows and builds consent dialogs from a template.
 * An orientation pass stores the new value first, because the view refresh reads it, and tells its
 * subscribers last. Dialog creation can return an empty handle, so callers must test the result.
 */
#include "foundation/UIManager.h"

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Canvas.h"
#include "foundation/OrientationSettings.h"
#include "foundation/UIResponsiveWindow.h"

namespace Orvex {

Ref<UIManager> UIManager::Instance() {
    return FindInstance<UIManager>();
}

void UIManager::UpdateOrientation() {
    currentOrientation = OrientationSettings::StoredOrientation();
    // Loops over a copy, because window code run by OrientationChanged may alter `windows` and
    // invalidate the iterators.
    const std::vector<Ref<UIWindow>> listed = windows;
    for (const Ref<UIWindow>& window : listed) {
        if (const Ref<UIResponsiveWindow> responsive = RefCast<UIResponsiveWindow>(window))
            responsive->OrientationChanged();
    }
    // Runs after the references are re-read, and also covers the windows that are not responsive,
    // which the cast above skipped.
    RefreshViews();
    if (OnOrientationChange) OnOrientationChange();
}

Ref<NewConsentWindow> UIManager::CreateConsentWindow(
    const std::string& title, const std::string& description,
    NewConsentWindow::DisablingOptions disablingOptions, const NewConsentWindow::InitCallback& onInit,
    const std::vector<NewConsentWindow::ButtonData>& buttonDatas) {
    if (!consentWindowTemplate || !consentCanvas) {
        Log::Error("UIManager", "{0}: no dialog template or dialog canvas set", name());
        return {};
    }
    const Ref<GameObject> copy = Instantiate(consentWindowTemplate, consentCanvas->transform());
    const Ref<NewConsentWindow> dialog =
        copy ? copy->GetComponent<NewConsentWindow>() : Ref<NewConsentWindow>();
    // By now the copy may already sit under the dialog canvas, so it is destroyed here rather than
    // left behind as a stray object.
    if (!dialog) {
        Log::Error("UIManager", "{0}: the dialog template holds no NewConsentWindow", name());
        if (copy) Object::Destroy(Ref<Object>(copy));
        return {};
    }
    dialog->GenerateConsentWindow(title, description, disablingOptions, onInit, buttonDatas);
    return dialog;
}

void UIManager::Reflect(TypeBuilder<UIManager>& type) {
    type.Base<UIWindowManager>()
        .Field("consentWindowTemplate", &UIManager::consentWindowTemplate)
        .Field("canvas", &UIManager::canvas)
        .Field("consentCanvas", &UIManager::consentCanvas)
        .Field("commonReferenceDatas", &UIManager::commonReferenceDatas);
}

}  // namespace Orvex
