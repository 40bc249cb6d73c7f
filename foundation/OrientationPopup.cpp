/*
 * Decides at start whether to show the orientation panel and carries the player's pick through a
 * confirming dialog to the stored setting. OrientationSelected opens the dialog, and its Yes
 * button leads to ApplyOrientation. The No button has no action, so the dialog closes and the
 * panel stays open for another pick.
 */
#include "foundation/OrientationPopup.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/device/Screen.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/store/PlayerPrefs.h"
#include "foundation/OrientationHandler.h"
#include "foundation/Prefs.h"
#include "foundation/UIManager.h"

namespace Orvex {

namespace {
constexpr const char* ShownKey = "OrientationShown";
}

void OrientationPopup::Start() {
    if (PlayerPrefs::GetInt(ShownKey) == 1) return;
    if (content) content->SetActive(true);
    // A headless run draws nothing: the question was not seen, so it waits for a run with a window.
    if (Screen::Visible()) PlayerPrefs::SetInt(ShownKey, 1);
}

void OrientationPopup::OrientationSelected(bool isPortrait) {
    const Ref<UIManager> manager = UIManager::Instance();
    if (!manager) {
        Log::Error("OrientationPopup", "{0}: no UIManager to ask with", name());
        return;
    }
    const std::string choice = isPortrait ? "Portrait" : "Landscape";
    // The popup may be gone when Yes is pressed, so the action holds a Ref and tests it.
    const Ref<OrientationPopup> self(this);
    // The generic parameter pack accepts the arguments a button action receives and ignores them.
    const NewConsentWindow::ButtonClick yes = [self, isPortrait](auto&&...) {
        if (self) self->ApplyOrientation(isPortrait);
    };
    manager->CreateConsentWindow(
        "Select " + choice, "Are you sure you want to select " + choice + " orientation?",
        NewConsentWindow::DisablingOptions::AnySelected, nullptr,
        {NewConsentWindow::ButtonData("Yes", yes), NewConsentWindow::ButtonData("No", nullptr)});
}

void OrientationPopup::ApplyOrientation(bool isPortrait) {
    // Set here as well, so a choice made in a run where Start did not set the key still counts as
    // answered.
    PlayerPrefs::SetInt(ShownKey, 1);
    // Must come before the updates below, because the handler reads the orientation back from this
    // setting.
    Prefs::SetOrientation(isPortrait ? 1 : 2);
    if (!isPortrait) {
        if (const Ref<UIManager> manager = UIManager::Instance()) manager->UpdateOrientation();
        if (const Ref<OrientationHandler> handler = OrientationHandler::Instance())
            handler->UpdateOrientation();
    }
    if (content) content->SetActive(false);
}

void OrientationPopup::Reflect(TypeBuilder<OrientationPopup>& type) {
    type.Base<Behaviour>()
        .Field("content", &OrientationPopup::content)
        .Method("OrientationSelected", &OrientationPopup::OrientationSelected)
        .Method("ApplyOrientation", &OrientationPopup::ApplyOrientation);
}

}  // namespace Orvex
