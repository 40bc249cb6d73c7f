/*
 * Forwards clicks on the two buttons to the window's own events, so listeners need not know the
 * buttons. Awake makes the connection once.
 */
#include "foundation/ConsentWindow.h"

#include "engine/scene/Reflection.h"
#include "engine/ui/Button.h"

namespace Orvex {

void ConsentWindow::Awake() {
    // Either button may be unset; its event is then not raised from here.
    if (acceptButton) acceptButton->onClick.AddListener(this, [this] { onConsentAccepted.Invoke(); });
    if (declineButton) declineButton->onClick.AddListener(this, [this] { onConsentDeclined.Invoke(); });
}

void ConsentWindow::Reflect(TypeBuilder<ConsentWindow>& type) {
    type.Base<UIWindow>()
        .Field("acceptButton", &ConsentWindow::acceptButton)
        .Field("declineButton", &ConsentWindow::declineButton)
        .Field("onConsentAccepted", &ConsentWindow::onConsentAccepted)
        .Field("onConsentDeclined", &ConsentWindow::onConsentDeclined);
}

}  // namespace Orvex
