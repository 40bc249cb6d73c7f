/*
 * Turns presses of the accept and decline buttons into two events, wiring the buttons of both
 * layouts in Awake.
 */
#include "foundation/ResponsiveConsentWindow.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"

namespace Orvex {

void ResponsiveConsentWindow::Awake() {
    UIResponsiveWindow::Awake();
    // Both layouts are wired once, so a press in either orientation raises the event.
    const auto wire = [this](const Ref<Button>& button, Event<>& raised) {
        // A layout without this button is skipped. The lambda refers to the event member itself,
        // not to a copy, so handlers added to the event after Awake are raised too.
        if (button) button->onClick.AddListener(this, [&raised] { raised.Invoke(); });
    };
    wire(acceptButton.landscapeReference, onConsentAccepted);
    wire(acceptButton.portraitReference, onConsentAccepted);
    wire(declineButton.landscapeReference, onConsentDeclined);
    wire(declineButton.portraitReference, onConsentDeclined);
}

void ResponsiveConsentWindow::Reflect(TypeBuilder<ResponsiveConsentWindow>& type) {
    type.Base<UIResponsiveWindow>()
        .Field("acceptButton", &ResponsiveConsentWindow::acceptButton)
        .Field("declineButton", &ResponsiveConsentWindow::declineButton)
        .Field("onConsentAccepted", &ResponsiveConsentWindow::onConsentAccepted)
        .Field("onConsentDeclined", &ResponsiveConsentWindow::onConsentDeclined);
}

}  // namespace Orvex
