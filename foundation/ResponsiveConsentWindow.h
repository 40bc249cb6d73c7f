#pragma once
#include "foundation/UIResponsiveWindow.h"

class Button;

namespace Orvex {

// A fixed responsive dialog: the accept and decline buttons of both layouts raise two events.
class ResponsiveConsentWindow : public UIResponsiveWindow {
public:
    OrientationDependedReference<Button> acceptButton;
    OrientationDependedReference<Button> declineButton;
    Event<> onConsentAccepted;
    Event<> onConsentDeclined;

    static void Reflect(TypeBuilder<ResponsiveConsentWindow>& type);

protected:
    void Awake() override;
};

}  // namespace Orvex
